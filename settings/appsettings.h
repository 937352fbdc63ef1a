// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The settings the program keeps between runs, and the values that hold them while it
// runs. The store itself is a seam: the program passes the user's own (settingsstore.h),
// tests one of their own.

// Text values addressed by section and key, with a default on reading.
class SettingsStore {
public:
    using Values = QList<std::pair<QString, QString>>; // key and value

    virtual ~SettingsStore() = default;
    virtual QString read(const QString &section, const QString &key,
                         const QString &defaultValue = QString()) const = 0;
    virtual void write(const QString &section, const QString &key, const QString &value) = 0;
    // Values that only mean something together (the recent files, the window's place):
    // a store that keeps what another program changed meanwhile keeps all of them or none.
    virtual void writeGroup(const QString &section, const Values &values)
    {
        for (const auto &[key, value] : values)
            write(section, key, value);
    }
    // How opening the store went: the problem, when its file could not be read (it was put
    // aside, or the settings of this run will not be kept), for the main window to show
    // once at start.
    virtual Status opened() const { return success(); }
    // Puts what was written where the store keeps it, for other programs and the next
    // start; a store that keeps nothing beyond the run has nothing to do.
    virtual Status sync() { return success(); }
    // sync() while the program runs, at a change: the same, but it never waits for another
    // program that writes the settings now; busy() then says so, and what was not written
    // stays with the store for the next try.
    virtual Status trySync() { return sync(); }
    // Whether the last sync() or trySync() failed only because another program held the
    // settings.
    virtual bool busy() const { return false; }
};

// The values read at start-up, edited by the Options dialog and written when they change.
struct ModuleValues {
    QString CommandLine;
    QString AuthInfoName, AuthInfoEmail, AuthInfoWebsite;
    QString DefOpenDir, DefSaveDir, DefExtDir;
    bool operator==(const ModuleValues &) const = default;
};

namespace appsettings {

inline const QString kAuthInfo = QStringLiteral("AuthInfo");
inline const QString kDefaults = QStringLiteral("Defaults");
inline const QString kSettings = QStringLiteral("Settings");

// The most characters a user can type into a settings text (an author value, a folder):
// a few of them together stay far below the most a settings file can be.
inline constexpr int kMaxTextLength = 4096;

// The argument text of a command line: the arguments after the program name joined by
// one blank, quotation marks kept, so the whole text is one path.
QString commandLineText(const QStringList &arguments);

// Author information and default directories; a missing directory is `defaultDir`
// (defaultFolder(), given without a trailing separator).
ModuleValues readModuleValues(const SettingsStore &store, const QString &defaultDir);

// The folder the file dialogs start in until the user picks others: the program's own
// folder where a file can be made in it (a copy unpacked by the user), else `documents`,
// the user's documents folder (an installed program's folder is read-only, and a dialog
// started there could not save).
QString defaultFolder(const QString &programDir, const QString &documents);
// The user's documents folder, else the home folder where there is none yet.
QString documentsFolder();
void writeModuleValues(SettingsStore &store, const ModuleValues &values);

// The "Set Author Info" warning is due when the name or the e-mail address is missing.
bool authorInfoMissing(const ModuleValues &values);

} // namespace appsettings
