// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appsettings.h"
#include "inifile.h"

#include <QMap>

// What both stores share: values written wait in memory until the store's sync(), which
// puts only the values this run changed where they belong, so that what another program
// (another editor, a text editor) changed meanwhile is kept. A value is changed when it
// differs from what this run first read for it (the default, where there was none);
// values written as a group are written all together when any of them changed.
class ChangeTrackingStore : public SettingsStore {
public:
    QString read(const QString &section, const QString &key,
                 const QString &defaultValue = QString()) const override;
    void write(const QString &section, const QString &key, const QString &value) override;
    void writeGroup(const QString &section, const Values &values) override;
    Status opened() const override { return m_opened; }
    bool busy() const override { return m_busy; }

protected:
    struct Change {
        QString section, key, value;
    };
    // What sync() is to write.
    QList<Change> changes() const;
    // After sync() wrote them: the values as they now are.
    void written(const QMap<inifile::Key, QString> &stored);

    QMap<inifile::Key, QString> m_stored; // as last read or written
    Status m_opened = success();
    bool m_busy = false;
    // How long sync() waits for another program's lock; trySync() does not.
    static constexpr int kLockWaitMs = 10000;

private:
    struct Pending {
        QString section, key, value;
        int group = 0; // 0: on its own
    };
    mutable QMap<inifile::Key, QString> m_seen; // what this run first read
    QMap<inifile::Key, Pending> m_pending;
    int m_groups = 0;
};

// The settings store in an INI file (inifile.h): sections as named, keys as named.
//
// sync() takes a lock (a lock file beside the settings file, which a second writer waits
// for), reads the file again, changes the lines of the values this run changed and writes
// the whole file through savefile::write: a failure keeps the old file whole and says why.
class IniSettingsStore : public ChangeTrackingStore {
public:
    // The user's own store: Quorlan/Quorlan.ini in the user's configuration folder.
    IniSettingsStore();
    // A store in the given file.
    explicit IniSettingsStore(const QString &fileName);
    ~IniSettingsStore() override;

    Status sync() override { return syncWaiting(kLockWaitMs); }
    Status trySync() override { return syncWaiting(0); }
    QString fileName() const { return m_path; }

    // A settings file is at most this large.
    static constexpr qint64 kMaxBytes = 1 << 20;

private:
    Status syncWaiting(int lockWaitMs);

    QString m_path;
    bool m_blocked = false; // a file that could not be read is in its place: never written over
};

#ifdef Q_OS_WIN
// The settings store on Windows: the registry's per-user application settings, each section
// a key of its own under HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Quorlan,
// each value text (REG_SZ), through winregistry.h. sync() writes only the values this run
// changed, one by one, under a lock that other runs of the program wait for, creating keys
// that were deleted meanwhile, and reads each back to check it.
class RegistrySettingsStore : public ChangeTrackingStore {
public:
    // The user's own store of the program "Quorlan".
    RegistrySettingsStore();
    // A store under another key of HKEY_CURRENT_USER, given from "Software" on (tests).
    explicit RegistrySettingsStore(const QString &userKey);
    ~RegistrySettingsStore() override;

    Status sync() override { return syncWaiting(kLockWaitMs); }
    Status trySync() override { return syncWaiting(0); }
    // The key as the registry editor shows it.
    QString keyName() const;

private:
    Status syncWaiting(int lockWaitMs);

    QString m_userKey;
};

// The store the program keeps its settings in on this platform.
using UserSettingsStore = RegistrySettingsStore;
#else
using UserSettingsStore = IniSettingsStore;
#endif
