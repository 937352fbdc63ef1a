// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamelists.h"

#include "savefile.h"

#include "ansitext.h"
#include "classrecord.h"
#include "paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <new>

#if defined(Q_OS_UNIX)
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace {

// Reads comma-separated items as the list format has them.
class ItemReader {
public:
    explicit ItemReader(QByteArrayView data) : m_data(data) {}

    // Skips blanks and line breaks; true when nothing but them is left.
    bool atEnd()
    {
        while (m_pos < m_data.size() && isSpace(m_data[m_pos])) {
            if (m_data[m_pos] == '\n')
                ++m_line;
            ++m_pos;
        }
        return m_pos >= m_data.size();
    }

    int line() const { return m_line; }
    qsizetype position() const { return m_pos; }

    enum class Outcome { Item, Missing, Unclosed };

    // The next item. Blanks before it are skipped; a quoted item runs to the next quote and
    // keeps commas and blanks; an unquoted one runs to the next comma or line end, so a line
    // end right after a comma ends an empty item. The comma or line end after an item is
    // taken with it. A record's first item may start on a later line (empty lines between
    // records are passed over).
    Outcome next(QByteArray &item, bool firstOfRecord)
    {
        if (firstOfRecord) {
            if (atEnd())
                return Outcome::Missing;
        } else {
            while (m_pos < m_data.size() && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t'))
                ++m_pos;
            if (m_pos >= m_data.size())
                return Outcome::Missing;
        }
        item.clear();
        if (m_data[m_pos] == '"') {
            const qsizetype close = m_data.indexOf('"', m_pos + 1);
            if (close < 0)
                return Outcome::Unclosed;
            item = m_data.sliced(m_pos + 1, close - m_pos - 1).toByteArray();
            m_line += int(item.count('\n'));
            m_pos = close + 1;
            // Whatever stands between the closing quote and the delimiter is dropped.
            while (m_pos < m_data.size() && !isDelimiter(m_data[m_pos]))
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_data.size() && !isDelimiter(m_data[m_pos]))
                ++m_pos;
            item = m_data.sliced(start, m_pos - start).toByteArray();
            while (!item.isEmpty() && (item.back() == ' ' || item.back() == '\t'))
                item.chop(1);
        }
        takeDelimiter();
        return Outcome::Item;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }

    void takeDelimiter()
    {
        if (m_pos >= m_data.size())
            return;
        if (m_data[m_pos] == ',') {
            ++m_pos;
        } else if (m_data[m_pos] == '\r') {
            ++m_pos;
            if (m_pos < m_data.size() && m_data[m_pos] == '\n') {
                ++m_pos;
                ++m_line;
            }
        } else if (m_data[m_pos] == '\n') {
            ++m_pos;
            ++m_line;
        }
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    int m_line = 1;
};

std::optional<qint32> parseCode(const QByteArray &item)
{
    const QByteArray t = item.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9')
            return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(v);
}

QString shown(const QByteArray &item)
{
    QString s = ansi::decode(item);
    if (s.size() > 40)
        s = s.left(40) + QStringLiteral("...");
    return s;
}

} // namespace

namespace gamelists {

ListRead parse(QByteArrayView data, const QString &fileName, const Progress &progress)
{
    ListRead out;
    QString why;
    const ansi::FileText encoding = ansi::fileText(data, &why);
    if (why.isEmpty())
        why = ansi::notText(data).value_or(QString());
    if (!why.isEmpty()) {
        out.problem = Problem{fileName, 0, why};
        return out;
    }
    data = data.sliced(encoding.skip);
    ItemReader reader(data);
    bool fits = true;
    QByteArray codeItem, textItem;
    auto fail = [&](int line, const QString &reason) {
        out.problem = Problem{fileName, line, QStringLiteral("record %1: %2").arg(out.entries.size() + 1).arg(reason)};
        return out;
    };
    while (!reader.atEnd()) {
        const int line = reader.line();
        if (out.entries.size() == kMaxEntries)
            return fail(line, QStringLiteral("the list has more entries than a class can choose from (%1)").arg(kMaxEntries));
        if (reader.next(codeItem, true) == ItemReader::Outcome::Unclosed)
            return fail(line, QStringLiteral("a quoted item has no closing quote"));
        const auto code = parseCode(codeItem);
        if (!code)
            return fail(line, QStringLiteral("\"%1\" is not a whole number that fits 32 bits").arg(shown(codeItem)));
        switch (reader.next(textItem, false)) {
        case ItemReader::Outcome::Missing:
            return fail(line, QStringLiteral("the file ends after the code; the name is missing"));
        case ItemReader::Outcome::Unclosed:
            return fail(line, QStringLiteral("a quoted item has no closing quote"));
        case ItemReader::Outcome::Item:
            break;
        }
        out.entries.append(ListEntry{encoding.decode(textItem), *code});
        if (encoding.utf8 && fits)
            fits = ansi::canEncode(out.entries.back().text);
        if (progress && out.entries.size() % kProgressStep == 0)
            progress(reader.position(), data.size());
    }
    if (encoding.utf8)
        out.note = ansi::utf8Note(fits);
    return out;
}

ListRead read(const QString &path, const Progress &progress)
{
    ListRead out;
    const Result<QByteArray> bytes = savefile::read(path, {kMaxListBytes, "a list file"});
    if (!bytes) {
        out.problem = bytes.problem();
        return out;
    }
    try {
        return parse(*bytes, path, progress);
    } catch (const std::bad_alloc &) {
        out.problem = Problem{path, 0, savefile::noMemoryText(bytes->size())};
        return out;
    }
}

bool canHold(QStringView text)
{
    return !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r'))
           && !text.contains(QLatin1Char('\n'));
}

QByteArray recordLine(qint32 code, QStringView text)
{
    return QByteArray::number(code) + ",\"" + ansi::encode(text) + "\"\r\n";
}

Status write(const QString &path, const EntryList &entries)
{
    for (const ListEntry &e : entries)
        if (!canHold(e.text))
            return Problem{path, 0, QStringLiteral("the name \"%1\" holds a double quote or a line break, which a list file cannot hold").arg(e.text)};
    // Never a list the reader refuses.
    if (entries.size() > kMaxEntries)
        return Problem{path, 0, QStringLiteral("the list has %1 entries, more than a class can choose from (%2)")
                                    .arg(entries.size())
                                    .arg(kMaxEntries)};
    QByteArray bytes;
    for (const ListEntry &e : entries)
        bytes += recordLine(e.code, e.text);
    if (bytes.size() > kMaxListBytes)
        return Problem{path, 0, QStringLiteral("the list would be %1 bytes, more than a list file can be (%2 bytes)")
                                    .arg(bytes.size())
                                    .arg(kMaxListBytes)};
    if (const auto why = ansi::wouldNotReadBack(bytes))
        return Problem{path, 0, *why};
    return savefile::write(path, bytes);
}

QString perClassListName(const QString &strFileTitle)
{
    return QStringLiteral("weap_") + mdlQN::baseName(strFileTitle) + QStringLiteral(".dat");
}

const ListRead &ListCache::read(const QString &path, const Progress &progress)
{
    auto it = m_reads.find(path);
    if (it != m_reads.end() && m_openBatches > 0 && it->batch == m_batch)
        return it->read;
    const savefile::Stamp stamp = savefile::stampOf(path);
    if (it == m_reads.end() || it->stamp != stamp)
        it = m_reads.insert(path, Read{gamelists::read(path, progress), stamp, 0});
    it->batch = m_openBatches > 0 ? m_batch : 0;
    return it->read;
}

const ListRead *ListCache::find(const QString &path) const
{
    const auto it = m_reads.constFind(path);
    return it == m_reads.constEnd() ? nullptr : &it->read;
}

void ListCache::put(const QString &path, const EntryList &entries)
{
    m_reads.insert(path, Read{ListRead{entries, std::nullopt, std::nullopt}, savefile::stampOf(path),
                              m_openBatches > 0 ? m_batch : 0});
}

namespace {

// Names as the file system compares them.
QString folderKey(const QString &name)
{
#if defined(Q_OS_WIN)
    return name.toLower();
#else
    return name;
#endif
}

} // namespace

bool ListCache::hasList(const QString &path)
{
    if (m_openBatches == 0)
        return savefile::stampOf(path).exists;
    const QFileInfo fi(path);
    const QString folder = fi.absolutePath();
    auto it = m_folders.find(folder);
    if (it == m_folders.end()) {
        QSet<QString> names;
        // Whatever stands there under the name, and links to it (a folder, a named pipe, a
        // device too: the read then says it is no list file); the name test keeps every
        // other file of the folder from being looked at further.
#if defined(Q_OS_UNIX)
        // Read by name from the folder's entries: Qt's iterator makes a file name and
        // matches a pattern for each of the folder's files, and a batch's folder may hold
        // thousands of classes. Only a link (or an entry of no known type) is looked at.
        const QByteArray dirName = QFile::encodeName(folder);
        if (DIR *dir = ::opendir(dirName.constData())) {
            while (const dirent *e = ::readdir(dir)) {
                const QByteArrayView name(e->d_name);
                if (!name.startsWith("weap_") || !name.endsWith(".dat") || name.size() < 9)
                    continue;
                struct stat st;
                const bool exists = (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
                                    || ::stat((dirName + '/' + name.toByteArray()).constData(), &st) == 0;
                if (exists) // not a link that leads nowhere
                    names.insert(folderKey(QFile::decodeName(name.toByteArray())));
            }
            ::closedir(dir);
        }
#else
        QDirIterator lists(folder, {QStringLiteral("weap_*.dat")}, QDir::AllEntries | QDir::System | QDir::Hidden);
        while (lists.hasNext()) {
            const QFileInfo found(lists.next());
            if (found.exists()) // not a link that leads nowhere
                names.insert(folderKey(found.fileName()));
        }
#endif
        it = m_folders.insert(folder, names);
    }
    return it->contains(folderKey(fi.fileName()));
}

ListCache::Batch::Batch(ListCache &cache) : m_cache(cache)
{
    if (m_cache.m_openBatches++ == 0) {
        ++m_cache.m_batch;
        m_cache.m_folders.clear();
    }
}

ListCache::Batch::~Batch()
{
    --m_cache.m_openBatches;
}

ListLoad loadClassLists(const QString &strFile, const QString &strFileTitle,
                        const QString &programDir, ListCache *cache, const FileProgress &progress)
{
    ListLoad out;
    // Paths of the lists are native paths, like the class file's, however the folder came.
    const QString nativeDir = QDir::toNativeSeparators(programDir);
    const QString progDir = nativeDir.endsWith(QLatin1Char('/')) || nativeDir.endsWith(mdlQN::pathSeparator())
                                ? nativeDir
                                : nativeDir + mdlQN::pathSeparator();
    QString &weapPath = out.lists.weapPath;
    weapPath = progDir + kWeapons;
    if (strFile != DocState::kBlank && !strFileTitle.isEmpty()) {
        const QString own = mdlQN::StripSuffix(strFile, strFileTitle) + perClassListName(strFileTitle);
        // A list of the class's own that is no list file (a folder, a named pipe) is
        // still the one the class asks for: its read tells what is wrong, rather than the
        // program's list standing in for it without a word.
        if (cache ? cache->hasList(own) : savefile::stampOf(own).exists) {
            weapPath = own;
            out.lists.weapListName = perClassListName(strFileTitle);
        }
    }
    auto take = [&](const QString &path, EntryList &into) {
        Progress shown;
        if (progress)
            shown = [&](qsizetype done, qsizetype total) { progress(path, done, total); };
        if (cache) {
            const ListRead &r = cache->read(path, shown);
            into = r.entries;
            if (r.problem)
                out.problems.append(*r.problem);
            return;
        }
        ListRead r = read(path, shown);
        into = std::move(r.entries);
        if (r.problem)
            out.problems.append(*r.problem);
    };
    take(weapPath, out.lists.weapons);
    take(progDir + kInvNumCount, out.lists.invNumCount);
    take(progDir + kInvMaxVal, out.lists.invMaxVal);
    return out;
}

} // namespace gamelists
