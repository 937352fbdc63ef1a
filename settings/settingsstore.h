// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appsettings.h"

#include <QMap>
#include <QSettings>

#include <memory>
#include <optional>

// What both stores share: values written wait in memory, with the store as it was last read
// beneath them, until the store's sync() puts them where they belong.
class PendingSettingsStore : public SettingsStore {
public:
    QString read(const QString &section, const QString &key,
                 const QString &defaultValue = QString()) const override;
    void write(const QString &section, const QString &key, const QString &value) override;

protected:
    explicit PendingSettingsStore(std::unique_ptr<QSettings> settings);

    std::unique_ptr<QSettings> m_settings; // as last read; never written through between syncs
    QMap<QString, QString> m_pending;      // "section/key" -> value
};

// The settings store on QSettings: INI format, sections as groups, keys as named.
//
// QSettings writes its file in place and, on a full disk, leaves a cut-off file while
// reporting success. So values written here wait in memory, and sync() writes the whole
// store into a new file beside the old one, reads it back to check it, and only then puts it
// in the old file's place: a failure keeps the old settings whole and says why.
class IniSettingsStore : public PendingSettingsStore {
public:
    // The user's own store of the program "Quorlan".
    IniSettingsStore();
    // A store in the given file.
    explicit IniSettingsStore(const QString &fileName);
    ~IniSettingsStore() override;

    // Writes what is pending to the file; the reason when that failed.
    std::optional<QString> sync();
    QString fileName() const;

    // A settings file that could not be read is put aside as NAME.bad when the store is
    // opened (the store starts empty, and the file is not replaced by defaults unseen);
    // then this is the message that says so, once.
    std::optional<QString> setAside() const override { return m_setAside; }

private:
    void setAsideIfUnreadable();

    std::optional<QString> m_setAside;
    bool m_unreadable = false; // an unreadable file still in its place: never written over
};

#ifdef Q_OS_WIN
// The settings store on Windows: the registry's per-user application settings, each section
// a key of its own under HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Quorlan,
// each value text (REG_SZ). Values written wait in memory until sync(), as with the INI
// store, and sync() reads each back to check it.
class RegistrySettingsStore : public PendingSettingsStore {
public:
    // The user's own store of the program "Quorlan".
    RegistrySettingsStore();
    // A store under another key of HKEY_CURRENT_USER, given from "Software" on (tests).
    explicit RegistrySettingsStore(const QString &userKey);
    ~RegistrySettingsStore() override;

    // Writes what is pending to the registry; the reason when that failed.
    std::optional<QString> sync();
    // The registry has no settings file that could be unreadable and put aside.
    std::optional<QString> setAside() const { return std::nullopt; }
    // The key as the registry editor shows it.
    QString keyName() const;

private:
    QString m_userKey;
};

// The store the program keeps its settings in on this platform.
using UserSettingsStore = RegistrySettingsStore;
#else
using UserSettingsStore = IniSettingsStore;
#endif
