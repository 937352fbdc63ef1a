// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsstore.h"

#include "appinfo.h"
#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString keyOf(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// Whether the bytes are an INI file: no NUL, and every line a section, a comment, a
// "key=value" or the continuation of a value that ended with a backslash. QSettings takes
// almost anything (a picture, a program) without complaint.
bool looksLikeIni(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return false;
    bool continued = false;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        const bool cont = continued;
        continued = line.endsWith('\\');
        if (cont || line.isEmpty() || line.startsWith('[') || line.startsWith(';') || line.startsWith('#')
            || line.contains('='))
            continue;
        return false;
    }
    return true;
}

} // namespace

IniSettingsStore::IniSettingsStore()
    : PendingSettingsStore(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                       QString::fromLatin1(appinfo::kAppName),
                                                       QString::fromLatin1(appinfo::kAppName)))
{
    setAsideIfUnreadable();
}

IniSettingsStore::IniSettingsStore(const QString &fileName)
    : PendingSettingsStore(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
    setAsideIfUnreadable();
}

void IniSettingsStore::setAsideIfUnreadable()
{
    const QString path = fileName();
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    f.close();
    if (m_settings->status() != QSettings::FormatError && looksLikeIni(bytes))
        return;
    const QString bad = path + QStringLiteral(".bad");
    const QString shown = QDir::toNativeSeparators(path);
    QFile::remove(bad);
    if (!QFile::rename(path, bad)) {
        m_setAside = QStringLiteral("The settings file %1 is not a valid settings file and could not be put "
                                    "aside; the program starts with its default settings, which will not be "
                                    "kept.").arg(shown);
        m_unreadable = true;
        return;
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    m_setAside = QStringLiteral("The settings file %1 is not a valid settings file. It was kept as %2, and the "
                                "program starts with its default settings.")
                     .arg(shown, QDir::toNativeSeparators(bad));
}

IniSettingsStore::~IniSettingsStore() = default;

PendingSettingsStore::PendingSettingsStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
}

QString PendingSettingsStore::read(const QString &section, const QString &key,
                                   const QString &defaultValue) const
{
    const QString k = keyOf(section, key);
    if (auto it = m_pending.constFind(k); it != m_pending.constEnd())
        return *it;
    return m_settings->value(k, defaultValue).toString();
}

void PendingSettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    m_pending.insert(keyOf(section, key), value);
}

std::optional<QString> IniSettingsStore::sync()
{
    if (m_pending.isEmpty())
        return std::nullopt;
    const QString path = fileName();
    const QString shown = QDir::toNativeSeparators(path);
    auto failed = [&](const QString &why) {
        return QStringLiteral("The settings could not be saved in %1: %2").arg(shown, why);
    };
    if (m_unreadable || m_settings->status() == QSettings::FormatError)
        return QStringLiteral("The settings file %1 is not a valid settings file.").arg(shown);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return failed(QStringLiteral("its folder cannot be made"));

    // Everything the store holds: what was read, with what was written over it.
    QMap<QString, QString> all;
    for (const QString &k : m_settings->allKeys())
        all.insert(k, m_settings->value(k).toString());
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        all.insert(it.key(), it.value());

    const QString draft = path + QStringLiteral(".new");
    QFile::remove(draft);
    {
        QSettings out(draft, QSettings::IniFormat);
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            out.setValue(it.key(), it.value());
        out.sync();
        if (out.status() != QSettings::NoError) {
            QFile::remove(draft);
            return failed(QStringLiteral("the file cannot be written"));
        }
    }
    // Read back under a name this process has never opened, so that QSettings reads the disk
    // and not its memory of the file just written: a file cut off by a full disk loses values
    // and is caught here.
    static int checks = 0;
    const QString checked = path + QStringLiteral(".check%1").arg(++checks);
    QFile::remove(checked);
    if (!QFile::rename(draft, checked)) {
        QFile::remove(draft);
        return failed(QStringLiteral("the file cannot be written"));
    }
    QByteArray bytes;
    {
        QSettings check(checked, QSettings::IniFormat);
        bool whole = check.status() == QSettings::NoError && check.allKeys().size() == all.size();
        for (auto it = all.cbegin(); whole && it != all.cend(); ++it)
            whole = check.value(it.key()).toString() == it.value();
        QFile f(checked);
        if (whole && f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        if (!whole || bytes.isEmpty()) {
            f.close();
            QFile::remove(checked);
            return failed(QStringLiteral("not all of the file could be written (is the disk full?)"));
        }
    }
    QFile::remove(checked);
    if (const Status s = savefile::write(path, bytes); !s)
        return failed(s.problem().reason);
    m_pending.clear();
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    return std::nullopt;
}

QString IniSettingsStore::fileName() const
{
    return m_settings->fileName();
}

#ifdef Q_OS_WIN

namespace {
// The key as the registry editor shows it and QSettings takes it.
QString registryPath(const QString &userKey)
{
    return QStringLiteral("HKEY_CURRENT_USER\\") + userKey;
}
} // namespace

RegistrySettingsStore::RegistrySettingsStore()
    : RegistrySettingsStore(QStringLiteral("Software\\VB and VBA Program Settings\\")
                            + QString::fromLatin1(appinfo::kAppName))
{
}

RegistrySettingsStore::RegistrySettingsStore(const QString &userKey)
    : PendingSettingsStore(std::make_unique<QSettings>(registryPath(userKey), QSettings::NativeFormat)),
      m_userKey(userKey)
{
}

RegistrySettingsStore::~RegistrySettingsStore() = default;

QString RegistrySettingsStore::keyName() const
{
    return registryPath(m_userKey);
}

std::optional<QString> RegistrySettingsStore::sync()
{
    if (m_pending.isEmpty())
        return std::nullopt;
    // QSettings writes a QString as REG_SZ, the registry's text.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->sync();
    const QString failed = QStringLiteral("The settings could not be saved in the registry key %1: %2")
                               .arg(keyName());
    if (m_settings->status() != QSettings::NoError)
        return failed.arg(QStringLiteral("the key cannot be written"));
    // Read back through a store of its own, which reads the registry and not this one's memory.
    const QSettings check(keyName(), QSettings::NativeFormat);
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        if (check.value(it.key()).toString() != it.value())
            return failed.arg(QStringLiteral("the value %1 did not keep what was written").arg(it.key()));
    m_pending.clear();
    return std::nullopt;
}

#endif
