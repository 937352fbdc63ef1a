#include "settingsstore.h"

#include "appinfo.h"

#include <QFileInfo>

IniSettingsStore::IniSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QString::fromLatin1(appinfo::kAppName),
                                             QString::fromLatin1(appinfo::kAppName)))
{
}

IniSettingsStore::IniSettingsStore(const QString &fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

QString IniSettingsStore::read(const QString &section, const QString &key,
                               const QString &defaultValue) const
{
    return m_settings->value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void IniSettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    m_settings->setValue(section + QLatin1Char('/') + key, value);
}

std::optional<QString> IniSettingsStore::sync()
{
    m_settings->sync();
    switch (m_settings->status()) {
    case QSettings::NoError:
        return std::nullopt;
    case QSettings::AccessError:
        return QStringLiteral("The settings file %1 cannot be written.").arg(fileName());
    case QSettings::FormatError:
        return QStringLiteral("The settings file %1 is not a valid settings file.").arg(fileName());
    }
    return std::nullopt;
}

QString IniSettingsStore::fileName() const
{
    return m_settings->fileName();
}
