// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsstore.h"

#include "appinfo.h"
#include "lockfiles.h"
#include "savefile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_WIN
#include "winregistry.h"
#endif

// ---- what both stores share ----

QString ChangeTrackingStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    const inifile::Key k = inifile::key(section, key);
    if (auto it = m_pending.constFind(k); it != m_pending.constEnd())
        return it->value;
    const QString value = m_stored.value(k, defaultValue);
    if (!m_seen.contains(k))
        m_seen.insert(k, value);
    return value;
}

void ChangeTrackingStore::write(const QString &section, const QString &key, const QString &value)
{
    m_pending.insert(inifile::key(section, key), Pending{section, key, value, 0});
}

void ChangeTrackingStore::writeGroup(const QString &section, const Values &values)
{
    const int group = ++m_groups;
    for (const auto &[key, value] : values)
        m_pending.insert(inifile::key(section, key), Pending{section, key, value, group});
}

QList<ChangeTrackingStore::Change> ChangeTrackingStore::changes() const
{
    const auto changed = [this](const inifile::Key &k, const Pending &p) {
        if (auto seen = m_seen.constFind(k); seen != m_seen.constEnd())
            return *seen != p.value;
        auto stored = m_stored.constFind(k);
        return stored == m_stored.constEnd() || *stored != p.value;
    };
    QSet<int> groups;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        if (it->group != 0 && changed(it.key(), *it))
            groups.insert(it->group);
    QList<Change> out;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        if (it->group != 0 ? groups.contains(it->group) : changed(it.key(), *it))
            out.append(Change{it->section, it->key, it->value});
    return out;
}

void ChangeTrackingStore::written(const QMap<inifile::Key, QString> &stored)
{
    m_stored = stored;
    // What was written is what this run has seen from now on; what was not is read anew.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_seen.insert(it.key(), it->value);
    m_pending.clear();
}

// ---- the INI file ----

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The one read of the settings file. A file that cannot be a settings file (not a regular
// file, too large, not text in lines) is `unusable`; one that cannot be opened is not.
struct FileRead {
    inifile::Document doc;
    QString problem; // empty when the file was read or is not there
    bool unusable = false;
};

FileRead readSettingsFile(const QString &path)
{
    FileRead r;
    const QFileInfo info(path); // follows links
    if (!info.exists())
        return r;
    // What cannot be a settings file (a FIFO, a folder, a huge file) is put aside; what
    // cannot be opened now (no permission) is not.
    r.unusable = !info.isFile() || info.size() > IniSettingsStore::kMaxBytes;
    const Result<QByteArray> bytes = savefile::read(path, {IniSettingsStore::kMaxBytes, "a settings file"});
    if (!bytes) {
        r.problem = bytes.problem().reason;
        if (!r.problem.contains(shown(path)))
            r.problem = QStringLiteral("%1: %2").arg(shown(path), r.problem);
        return r;
    }
    r.unusable = false;
    if (!inifile::looksLikeIni(*bytes)) {
        r.problem = QStringLiteral("%1 is not a valid settings file").arg(shown(path));
        r.unusable = true;
        return r;
    }
    r.doc = inifile::Document::parse(*bytes);
    return r;
}

// Moves an unusable file out of the way, as NAME.bad; false when it could not be.
bool putAside(const QString &path)
{
    const QString bad = path + QStringLiteral(".bad");
    QFile::remove(bad);
    return QFile::rename(path, bad);
}

// Takes the writers' lock, waiting at most `timeoutMs` for another writer. QLockFile takes
// over a lock whose program is gone, but a writer killed between making the lock file and
// writing its process id into it leaves the file empty, and such a file QLockFile takes over
// only once it is half a minute old: every save failed until then. An empty (or unreadable)
// lock file a second old is taken over as well. Removing it fails while its maker holds it,
// on Windows because the maker keeps it open without letting it be deleted, elsewhere
// because of the maker's file lock; the second covers the moment between its making and
// that lock. A lock naming this process that it does not hold is a killed run's
// (lockfiles::tryLock).
bool lockForWriting(QLockFile &lock, const QString &lockPath, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (lockfiles::tryLock(lock, int(std::min<qint64>(deadline.remainingTime(), 250))))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        const QFileInfo info(lockPath);
        if (!lock.getLockInfo(nullptr, nullptr, nullptr) && info.exists()
            && qAbs(info.lastModified().msecsTo(QDateTime::currentDateTime())) > 1000)
            lock.removeStaleLockFile();
    }
}

} // namespace

IniSettingsStore::IniSettingsStore()
    : IniSettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
                       + QString::fromLatin1(appinfo::kAppName) + QLatin1Char('/')
                       + QString::fromLatin1(appinfo::kAppName) + QStringLiteral(".ini"))
{
}

IniSettingsStore::IniSettingsStore(const QString &fileName) : m_path(fileName)
{
    const FileRead r = readSettingsFile(m_path);
    if (r.problem.isEmpty()) {
        m_stored = r.doc.values();
        return;
    }
    if (r.unusable && putAside(m_path)) {
        m_opened = Problem{m_path, 0,
                           QStringLiteral("The settings file %1. It was kept as %2, and the program starts with its default settings.")
                               .arg(r.problem, shown(m_path + QStringLiteral(".bad")))};
        return;
    }
    m_blocked = true;
    m_opened = Problem{m_path, 0,
                       QStringLiteral("The settings file %1%2; the program starts with its default settings, which will not be kept.")
                           .arg(r.problem, r.unusable ? QStringLiteral(" and could not be put aside") : QString())};
}

IniSettingsStore::~IniSettingsStore() = default;

Status IniSettingsStore::syncWaiting(int lockWaitMs)
{
    m_busy = false;
    const QList<Change> todo = changes();
    if (todo.isEmpty())
        return success();
    const auto failed = [this](const QString &why) {
        return Problem{m_path, 0, QStringLiteral("The settings could not be saved in %1: %2").arg(shown(m_path), why)};
    };
    if (m_blocked)
        return failed(QStringLiteral("the file in its place could not be read at start"));
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return failed(QStringLiteral("its folder cannot be made"));

    // One writer at a time: between reading the file again and putting the new one in its
    // place, nobody else may write it. A lock left by a program that was killed is taken
    // over (QLockFile knows the process is gone).
    const QString lockPath = m_path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!lockForWriting(lock, lockPath, lockWaitMs)) {
        m_busy = lock.error() == QLockFile::LockFailedError;
        return failed(m_busy
                          ? QStringLiteral("another program has been writing it for too long")
                          : QStringLiteral("its lock file %1 cannot be made").arg(shown(m_path + QStringLiteral(".lock"))));
    }

    FileRead now = readSettingsFile(m_path);
    if (!now.problem.isEmpty()) {
        // Another program put something else in its place meanwhile: kept as NAME.bad.
        if (!now.unusable || !putAside(m_path))
            return failed(now.problem);
        now.doc = inifile::Document();
    }
    for (const Change &c : todo)
        now.doc.set(c.section, c.key, c.value);
    // Never a file the next start would refuse: the old file is kept whole instead.
    const QByteArray bytes = now.doc.bytes();
    if (bytes.size() > kMaxBytes)
        return failed(QStringLiteral("it would be %1 bytes, more than a settings file can be (%2 bytes); the file was "
                                     "left as it was")
                          .arg(bytes.size())
                          .arg(kMaxBytes));
    if (const Status s = savefile::write(m_path, bytes); !s)
        return failed(s.problem().reason);
    written(now.doc.values());
    return success();
}

// ---- the registry ----

#ifdef Q_OS_WIN

namespace {

// Set in the program's key once its values are plain text: an earlier version of the
// program wrote a text starting with "@" with a second "@" in front.
const QString kFormatName = QStringLiteral("Settings Format");
const QString kFormatPlain = QStringLiteral("plain text");

// The values under the key, with an earlier version's "@@" read as "@"; the keys of those.
struct RegistryRead {
    QMap<inifile::Key, QString> values;
    QList<inifile::Key> escaped;
};

Result<RegistryRead> readRegistry(const QString &userKey)
{
    Result<QMap<QString, QString>> all = winregistry::readSections(userKey);
    if (!all)
        return all.problem();
    const Result<std::optional<QString>> format = winregistry::readValue(userKey, kFormatName);
    RegistryRead r;
    r.values = *all;
    if (!format || *format != kFormatPlain)
        for (auto it = r.values.begin(); it != r.values.end(); ++it)
            if (it->startsWith(QLatin1String("@@"))) {
                it->remove(0, 1);
                r.escaped.append(it.key());
            }
    return r;
}

} // namespace

RegistrySettingsStore::RegistrySettingsStore()
    : RegistrySettingsStore(QStringLiteral("Software\\VB and VBA Program Settings\\")
                            + QString::fromLatin1(appinfo::kAppName))
{
}

RegistrySettingsStore::RegistrySettingsStore(const QString &userKey) : m_userKey(userKey)
{
    const Result<RegistryRead> r = readRegistry(m_userKey);
    if (r)
        m_stored = r->values;
    else
        m_opened = Problem{keyName(), 0,
                           QStringLiteral("The settings in the registry key %1 cannot be read (%2); the program starts "
                                          "with its default settings.")
                               .arg(r.problem().file, r.problem().reason)};
}

RegistrySettingsStore::~RegistrySettingsStore() = default;

QString RegistrySettingsStore::keyName() const
{
    return QStringLiteral("HKEY_CURRENT_USER\\") + m_userKey;
}

Status RegistrySettingsStore::syncWaiting(int lockWaitMs)
{
    m_busy = false;
    const QList<Change> todo = changes();
    if (todo.isEmpty())
        return success();
    const auto failed = [this](const QString &why) {
        return Problem{keyName(), 0,
                       QStringLiteral("The settings could not be saved in the registry key %1: %2").arg(keyName(), why)};
    };
    const winregistry::Lock lock(QStringLiteral("Quorlan settings"), lockWaitMs);
    if (!lock.held()) {
        m_busy = true;
        return failed(QStringLiteral("another program has been writing them for too long"));
    }
    Result<RegistryRead> now = readRegistry(m_userKey);
    if (!now)
        return failed(now.problem().reason);
    const auto put = [&](const QString &section, const QString &key, const QString &value) -> Status {
        const QString path = m_userKey + QLatin1Char('\\') + section;
        if (const Status s = winregistry::writeText(path, key, value); !s)
            return s;
        const Result<std::optional<QString>> back = winregistry::readValue(path, key);
        if (!back || *back != value)
            return Problem{keyName(), 0, QStringLiteral("the value %1\\%2 did not keep what was written").arg(section, key)};
        return success();
    };
    // Values an earlier version escaped are written plain before the key says so.
    for (const inifile::Key &k : now->escaped) {
        const qsizetype slash = k.indexOf(QLatin1Char('/'));
        if (const Status s = put(k.left(slash), k.mid(slash + 1), now->values.value(k)); !s)
            return failed(s.problem().reason);
    }
    if (const Status s = winregistry::writeText(m_userKey, kFormatName, kFormatPlain); !s)
        return failed(s.problem().reason);
    for (const Change &c : todo) {
        if (const Status s = put(c.section, c.key, c.value); !s)
            return failed(s.problem().reason);
        now->values.insert(inifile::key(c.section, c.key), c.value);
    }
    written(now->values);
    return success();
}

#endif
