// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery.h"

#include "lockfiles.h"
#include "savefile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>

namespace recovery {

namespace {

// Version 2 adds the "base" line; files of version 1 are still read.
const QByteArray kMagic = QByteArrayLiteral("Quorlan recovery 2");
const QByteArray kMagic1 = QByteArrayLiteral("Quorlan recovery 1");
const QByteArray kEol = QByteArrayLiteral("\r\n");
const QString kSuffix = QStringLiteral(".recovery");
// The header is a handful of short lines; a longer one is not ours.
constexpr qsizetype kMaxHeader = 64 * 1024;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray field(const char *key, const QString &value)
{
    return QByteArray(key) + ": " + value.toUtf8().toPercentEncoding(" /\\:.-_()[]") + kEol;
}

bool ownOnly(const QString &path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

QByteArray encode(const Entry &e)
{
    QByteArray out = kMagic + kEol;
    out += field("file", e.file);
    out += field("title", e.title);
    out += field("caption", e.caption);
    out += "changed: " + e.changed.toUTC().toString(Qt::ISODateWithMs).toLatin1() + kEol;
    out += "bytes: " + QByteArray::number(e.classBytes.size()) + kEol;
    out += "sha256: " + QCryptographicHash::hash(e.classBytes, QCryptographicHash::Sha256).toHex() + kEol;
    out += "base: " + (e.baseDigest.isEmpty() ? QByteArray("-") : QByteArray::number(e.baseSize) + ' ' + e.baseDigest.toHex())
           + kEol;
    out += kEol;
    return out + e.classBytes;
}

Result<Entry> decode(const QByteArray &bytes, const QString &where)
{
    const auto bad = [&where](const QString &why) {
        return Problem{shown(where), 0, QStringLiteral("not a recovery file of this program (%1)").arg(why)};
    };
    const qsizetype end = bytes.indexOf(kEol + kEol);
    if (end < 0 || end > kMaxHeader)
        return bad(QStringLiteral("no header"));
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    static const char *const keys[] = {"file", "title", "caption", "changed", "bytes", "sha256", "base"};
    const bool first = !lines.isEmpty() && lines[0] == kMagic1 + '\r';
    const int count = int(std::size(keys)) - (first ? 1 : 0);
    if (lines.size() != 1 + count || (!first && lines[0] != kMagic + '\r'))
        return bad(QStringLiteral("unknown header"));
    QList<QByteArray> values;
    for (int i = 0; i < count; ++i) {
        QByteArray line = lines[i + 1];
        if (i + 1 < lines.size() - 1) {
            if (!line.endsWith('\r'))
                return bad(QStringLiteral("broken line"));
            line.chop(1);
        }
        const QByteArray prefix = QByteArray(keys[i]) + ": ";
        if (!line.startsWith(prefix))
            return bad(QStringLiteral("no %1").arg(QLatin1String(keys[i])));
        values << line.mid(prefix.size());
    }
    Entry e;
    const auto text = [](const QByteArray &v, QString &out) {
        const QByteArray raw = QByteArray::fromPercentEncoding(v);
        out = QString::fromUtf8(raw);
        return out.toUtf8() == raw && !out.contains(QChar(0));
    };
    if (!text(values[0], e.file) || !text(values[1], e.title) || !text(values[2], e.caption))
        return bad(QStringLiteral("names not readable"));
    e.changed = QDateTime::fromString(QString::fromLatin1(values[3]), Qt::ISODateWithMs);
    if (!e.changed.isValid())
        return bad(QStringLiteral("no time"));
    bool ok = false;
    const qlonglong size = values[4].toLongLong(&ok);
    const qsizetype body = end + 2 * kEol.size();
    if (!ok || size < 0 || size != bytes.size() - body)
        return bad(QStringLiteral("cut short or too long"));
    e.classBytes = bytes.mid(body);
    if (QCryptographicHash::hash(e.classBytes, QCryptographicHash::Sha256).toHex() != values[5])
        return bad(QStringLiteral("its contents do not match their checksum"));
    if (e.file.isEmpty())
        return bad(QStringLiteral("no file"));
    if (!first && values[6] != "-") {
        const QList<QByteArray> base = values[6].split(' ');
        bool sized = false;
        e.baseSize = base.value(0).toLongLong(&sized);
        e.baseDigest = QByteArray::fromHex(base.value(1));
        if (base.size() != 2 || !sized || e.baseSize < 0 || e.baseDigest.size() != 32
            || e.baseDigest.toHex() != base[1])
            return bad(QStringLiteral("no base"));
    }
    e.where = where;
    return e;
}

QString defaultFolder()
{
    // GenericDataLocation is $XDG_DATA_HOME (or ~/.local/share) on Linux and
    // %LOCALAPPDATA% on Windows.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::toNativeSeparators(QDir(base).filePath(QStringLiteral("Quorlan/recovery")));
}

Store::Store(QString folder) : m_folder(std::move(folder))
{
}

Store::~Store()
{
    release();
}

Status Store::open()
{
    const QString folder = QDir::fromNativeSeparators(m_folder);
    const QFileInfo fi(folder);
    if (fi.exists() && !fi.isDir())
        return Problem{shown(folder), 0, QStringLiteral("%1 is not a folder").arg(shown(folder))};
    if (fi.isSymLink() && !fi.exists())
        return Problem{shown(folder), 0, QStringLiteral("%1 is a link to nowhere").arg(shown(folder))};
    if (!fi.exists()) {
        if (!QDir().mkpath(folder))
            return Problem{shown(folder), 0, QStringLiteral("%1 cannot be made").arg(shown(folder))};
        ownOnly(folder); // what the classes hold is the user's
    }
    // One folder per run: the process and a random part, so a reused process number
    // never meets an old folder.
    for (int attempt = 0; attempt < 10 && !m_lock; ++attempt) {
        const QString id = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid())
                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(id + QStringLiteral(".lock")));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        const QString mine = QDir(folder).filePath(id);
        if (!QDir(mine).exists() && !QDir().mkdir(mine))
            break;
        ownOnly(mine);
        m_id = id;
        m_lock = std::move(lock);
    }
    if (!m_lock)
        return Problem{shown(folder), 0, QStringLiteral("%1 cannot be written").arg(shown(folder))};
    return success();
}

QString Store::slotPath(int slot) const
{
    return QDir(QDir::fromNativeSeparators(m_folder)).filePath(m_id + QStringLiteral("/class-%1").arg(slot) + kSuffix);
}

Status Store::write(int slot, const Entry &entry)
{
    if (!m_lock)
        return Problem{shown(m_folder), 0, QStringLiteral("the recovery folder is not open")};
    // On the disk by the file system's own time: what matters here is a crash or a kill of
    // the program, not of the machine, and waiting for the disk at every pause in typing
    // would be felt.
    return savefile::write(slotPath(slot), encode(entry), savefile::Flush::Later);
}

void Store::remove(int slot)
{
    if (m_lock)
        QFile::remove(slotPath(slot));
}

namespace {

// Removes what this program writes into a run folder, then the folder if that left it
// empty. Nothing here follows a link: a link is removed itself at most, never its target,
// and no folder is emptied whole, as removeRecursively would do through a link planted
// in the recovery folder.
void clearRun(const QDir &dir)
{
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &fi : files) {
        const QString name = fi.fileName();
        if (!fi.isSymLink() && (name.endsWith(kSuffix) || name.startsWith(QLatin1String(".quorlan-"))))
            QFile::remove(fi.absoluteFilePath());
    }
    QDir(dir.absolutePath() + QStringLiteral("/..")).rmdir(dir.dirName());
}

} // namespace

void Store::removeAll()
{
    if (!m_lock)
        return;
    const QString folder = QDir::fromNativeSeparators(m_folder);
    if (const QFileInfo run(QDir(folder).filePath(m_id)); !run.isSymLink())
        clearRun(QDir(run.absoluteFilePath()));
    m_lock->unlock();
    m_lock.reset();
}

Leftovers Store::takeLeftovers()
{
    Leftovers out;
    const QDir folder(QDir::fromNativeSeparators(m_folder));
    if (!m_lock)
        return out;
    // A link is never a run folder: what it points to is not ours to read or remove.
    const QStringList runs = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &run : runs) {
        if (QFileInfo(folder.filePath(run)).isSymLink())
            continue;
        if (run == m_id || std::any_of(m_taken.begin(), m_taken.end(), [&](const auto &t) { return t.first == run; }))
            continue;
        // A live program holds its lock; one that ended left it takeable (or none at all),
        // also when it had the number this program has now.
        auto lock = std::make_shared<QLockFile>(folder.filePath(run + QStringLiteral(".lock")));
        lock->setStaleLockTime(0);
        if (!lockfiles::tryLock(*lock))
            continue;
        QDir dir(folder.filePath(run));
        const QFileInfoList files = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        if (files.isEmpty()) {
            // A program that ended with nothing to keep.
            folder.rmdir(run);
            continue; // the lock goes with `lock`
        }
        m_taken.append({run, lock});
        for (const QFileInfo &fi : files) {
            const QString path = fi.absoluteFilePath();
            if (fi.fileName().startsWith(QLatin1String(".quorlan-")))
                continue; // a write cut short: the next write in the folder clears it
            if (!fi.fileName().endsWith(kSuffix))
                continue;
            if (const Status regular = savefile::checkRegularFile(path); !regular) {
                out.damaged << Problem{shown(path), 0, regular.problem().reason};
                continue;
            }
            if (fi.isSymLink()) {
                out.damaged << Problem{shown(path), 0, QStringLiteral("%1 is a link").arg(shown(path))};
                continue;
            }
            if (fi.size() > kMaxFileSize) {
                out.damaged << Problem{shown(path), 0, QStringLiteral("not a recovery file of this program (too large)")};
                continue;
            }
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                out.damaged << Problem{shown(path), 0, f.errorString()};
                continue;
            }
            Result<Entry> e = decode(f.read(kMaxFileSize + 1), shown(path));
            if (e)
                out.entries << *e;
            else
                out.damaged << e.problem();
        }
    }
    std::stable_sort(out.entries.begin(), out.entries.end(),
                     [](const Entry &a, const Entry &b) { return a.changed < b.changed; });
    return out;
}

void Store::discard(const QString &where)
{
    const QString path = QDir::fromNativeSeparators(where);
    const QFileInfo fi(path);
    const QString run = fi.dir().dirName();
    // Only files of folders this program has taken.
    if (!std::any_of(m_taken.begin(), m_taken.end(), [&](const auto &t) { return t.first == run; }))
        return;
    if (QFileInfo(fi.absolutePath()).isSymLink())
        return;
    // A damaged entry may be a link or a folder: the link itself goes, a folder only if empty.
    if (fi.isDir() && !fi.isSymLink())
        fi.dir().rmdir(fi.fileName());
    else
        QFile::remove(path);
    QDir dir = fi.dir();
    const QStringList rest = dir.entryList({QStringLiteral("*") + kSuffix}, QDir::AllEntries | QDir::Hidden | QDir::System);
    if (rest.isEmpty()) {
        clearRun(dir);
        for (qsizetype i = 0; i < m_taken.size(); ++i)
            if (m_taken[i].first == run) {
                m_taken[i].second->unlock(); // removes the lock file
                m_taken.removeAt(i);
                break;
            }
    }
}

void Store::discardDamaged(const QList<Problem> &damaged)
{
    for (const Problem &p : damaged)
        discard(p.file);
}

void Store::release()
{
    // Unlocked, the folders are offered again at a later start.
    m_taken.clear();
}

} // namespace recovery
