#pragma once

#include "appsettings.h"

#include <QSettings>

#include <memory>

// The settings store on QSettings: INI format, sections as groups, keys as named.
class IniSettingsStore : public SettingsStore {
public:
    // The user's own store of the program "Quorlan".
    IniSettingsStore();
    // A store in the given file (tests use a temporary one).
    explicit IniSettingsStore(const QString &fileName);

    QString read(const QString &section, const QString &key,
                 const QString &defaultValue = QString()) const override;
    void write(const QString &section, const QString &key, const QString &value) override;

    // Writes what is pending to the file; the reason when that failed.
    std::optional<QString> sync();
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
