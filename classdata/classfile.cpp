// SPDX-License-Identifier: GPL-3.0-or-later
#include "classfile.h"

#include "textscans.h"

#include "savefile.h"

#include "ansitext.h"
#include "appinfo.h"
#include "datetext.h"
#include "numtext.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <new>

namespace {

using enum LineKind;

constexpr std::array<ClassFileLine, classfile::kAllLines> makeLayout()
{
    std::array<ClassFileLine, classfile::kAllLines> l{};
    int n = 0;
    auto doc = [&](LineKind k, DocValue v) { l[size_t(n++)] = ClassFileLine{k, v, {}}; };
    auto field = [&](LineKind k, Field f, int i = 0) { l[size_t(n++)] = ClassFileLine{k, DocValue::None, {f, i}}; };

    doc(Version, DocValue::None);
    doc(Reserved, DocValue::None);
    doc(DocText, DocValue::AuthName);
    doc(DocText, DocValue::AuthEmail);
    doc(DocText, DocValue::AuthWebsite);
    doc(Date, DocValue::dtCreated);
    doc(DocText, DocValue::LastAuthName);
    doc(DocText, DocValue::LastAuthEmail);
    doc(DocText, DocValue::LastAuthWebsite);
    doc(Date, DocValue::dtMod);
    for (int i = 0; i < 3; ++i)
        field(Plain, Field::txtClsDesc, i);
    field(Plain, Field::txtClsName);
    field(Plain, Field::txtClsVers);
    field(Plain, Field::txtParam00);
    field(LineKind::Choice, Field::cmbDefWeap);
    for (int i = 0; i < ClassRecord::kItems; ++i) {
        field(LineKind::Choice, Field::cmbItem, i);
        field(LineKind::NullText, Field::txtNum, i);
    }
    for (Field f : {Field::txtParam22, Field::txtParam23, Field::txtParam24, Field::txtParam25,
                    Field::txtParam26, Field::txtParam27, Field::txtParam28, Field::txtParam30,
                    Field::txtParam31, Field::txtParam32, Field::txtParam33, Field::txtParam34})
        field(LineKind::NullText, f);
    field(LineKind::Choice, Field::cmbParam38);
    field(LineKind::Choice, Field::cmbParam39);
    field(LineKind::NullText, Field::txtParam40);
    field(LineKind::NullText, Field::txtParam41);
    for (int i = 0; i < ClassRecord::kMaxValues; ++i) {
        field(LineKind::Choice, Field::cmbInv, i);
        field(LineKind::NullText, Field::txtMaxVal, i);
    }
    for (int i = 0; i < ClassRecord::kForcePowers; ++i)
        field(LineKind::Choice, Field::cmbFPVal, i);
    field(LineKind::Extra, Field::txtParam120);
    return l;
}

constexpr auto kLayout = makeLayout();
static_assert(kLayout[80].field.field == Field::cmbFPVal && kLayout[80].field.index == 17);
static_assert(kLayout[81].kind == LineKind::Extra && kLayout[81].field.field == Field::txtParam120);
static_assert(kLayout[classfile::kLines - 1].kind != LineKind::Extra);
static_assert(kLayout[16].field.field == Field::cmbDefWeap);
static_assert(kLayout[53].field.field == Field::cmbInv);

QString *docText(DocState &d, DocValue v)
{
    switch (v) {
    case DocValue::AuthName: return &d.AuthName;
    case DocValue::AuthEmail: return &d.AuthEmail;
    case DocValue::AuthWebsite: return &d.AuthWebsite;
    case DocValue::LastAuthName: return &d.LastAuthName;
    case DocValue::LastAuthEmail: return &d.LastAuthEmail;
    case DocValue::LastAuthWebsite: return &d.LastAuthWebsite;
    default: return nullptr;
    }
}

QDateTime *docDate(DocState &d, DocValue v)
{
    return v == DocValue::dtCreated ? &d.dtCreated : v == DocValue::dtMod ? &d.dtMod : nullptr;
}

std::optional<QString> *docDateText(DocState &d, DocValue v)
{
    return v == DocValue::dtCreated ? &d.dtCreatedText : &d.dtModText;
}

// The same, to read.
const QString *docText(const DocState &d, DocValue v)
{
    return docText(const_cast<DocState &>(d), v);
}
const QDateTime *docDate(const DocState &d, DocValue v)
{
    return docDate(const_cast<DocState &>(d), v);
}
const std::optional<QString> *docDateText(const DocState &d, DocValue v)
{
    return docDateText(const_cast<DocState &>(d), v);
}

// Reads lines that end at CR, skipping an LF right after the CR, without reading the
// device further than the lines asked for.
class LineReader {
public:
    explicit LineReader(QIODevice &in) : m_in(in) {}

    enum class Outcome { Line, End, TooLong, Error };

    // The line stays valid until the next call.
    Outcome next(QByteArrayView &line)
    {
        m_line.resize(0);
        line = {};
        bool any = false, spanning = false;
        for (;;) {
            if (m_pos >= m_buf.size() && !fill()) {
                if (m_error)
                    return Outcome::Error;
                line = m_line;
                return any ? Outcome::Line : Outcome::End;
            }
            if (m_skipLf) {
                m_skipLf = false;
                if (m_buf.at(m_pos) == '\n') {
                    ++m_pos;
                    continue;
                }
            }
            any = true;
            const qsizetype cr = m_buf.indexOf('\r', m_pos);
            const qsizetype end = cr < 0 ? m_buf.size() : cr;
            if (cr >= 0 && !spanning) {
                // The whole line in the buffer: no copy.
                line = QByteArrayView(m_buf.constData() + m_pos, end - m_pos);
                m_pos = cr + 1;
                m_skipLf = true;
                return line.size() > classfile::kMaxLine ? Outcome::TooLong : Outcome::Line;
            }
            spanning = true;
            m_line.append(m_buf.constData() + m_pos, end - m_pos);
            m_pos = end;
            if (m_line.size() > classfile::kMaxLine)
                return Outcome::TooLong;
            if (cr >= 0) {
                ++m_pos;
                m_skipLf = true;
                line = m_line;
                return Outcome::Line;
            }
        }
    }

    // The first bytes of the file, before any line is taken (the lines start with them).
    QByteArrayView head(qsizetype size)
    {
        while (m_buf.size() < size) {
            const QByteArray more = m_in.read(size - m_buf.size());
            if (more.isEmpty())
                break;
            m_buf += more;
            // The whole file as it was opened: what more it may hold is read with the lines.
            if (!m_in.isSequential() && m_in.pos() >= m_in.size())
                break;
        }
        return QByteArrayView(m_buf).first(std::min(size, m_buf.size()));
    }
    void skip(qsizetype bytes) { m_pos += bytes; }

    QString errorString() const { return m_in.errorString(); }

private:
    bool fill()
    {
        if (m_pos < m_buf.size())
            return true;
        // As much as the file has left (and a byte more, which tells that it grew), at most
        // 64 KiB: a class file is a few KiB, and a buffer of 64 KiB for each would be taken
        // from the system and given back for every file of a batch.
        qint64 chunk = 64 * 1024;
        if (const qint64 left = m_in.size() - m_in.pos(); !m_in.isSequential() && left >= 0)
            chunk = std::min(chunk, left + 1);
        m_buf = m_in.read(chunk);
        m_pos = 0;
        if (m_buf.isEmpty()) {
            m_error = !m_in.atEnd();
            return false;
        }
        return true;
    }

    QIODevice &m_in;
    QByteArray m_buf;
    QByteArray m_line; // a line that runs over the end of the buffer
    qsizetype m_pos = 0;
    bool m_skipLf = false;
    bool m_error = false;
};

QString quoted(const QString &s)
{
    QString t = s.size() > 40 ? s.left(40) + QStringLiteral("...") : s;
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Where a document-state line stands, for messages.
QString docPlace(DocValue v)
{
    switch (v) {
    case DocValue::AuthName: return QStringLiteral("Author Info, Created by");
    case DocValue::AuthEmail: return QStringLiteral("Author Info, Created by, E-mail");
    case DocValue::AuthWebsite: return QStringLiteral("Author Info, Created by, Website");
    case DocValue::dtCreated: return QStringLiteral("File Info, Created on");
    case DocValue::LastAuthName: return QStringLiteral("Author Info, Modified by");
    case DocValue::LastAuthEmail: return QStringLiteral("Author Info, Modified by, E-mail");
    case DocValue::LastAuthWebsite: return QStringLiteral("Author Info, Modified by, Website");
    case DocValue::dtMod: return QStringLiteral("File Info, Last Modified");
    case DocValue::None: break;
    }
    return QString();
}

QString tooLong(qsizetype bytes)
{
    return QStringLiteral("the text is %1 characters long; a line of a class file holds at most %2")
        .arg(bytes)
        .arg(classfile::kMaxLine);
}

} // namespace

namespace classfile {

std::span<const ClassFileLine, kAllLines> layout()
{
    return kLayout;
}

QString Loss::message() const
{
    return fields::place(field) + QStringLiteral(": ") + reason;
}

QList<Loss> losses(const ClassRecord &rec, TextScans *scans)
{
    QList<Loss> out;
    for (const ClassFileLine &l : kLayout) {
        if (l.kind != Plain && l.kind != LineKind::NullText && l.kind != LineKind::Extra)
            continue;
        const QString &t = fields::text(rec, l.field);
        // A character is one byte in the file ("?" for one that Windows-1252 lacks, also
        // for a pair of surrogates): the length in characters bounds it from above. This
        // runs after every change, so a long text is counted, not encoded.
        const qsizetype bytes = t.size() <= kMaxLine ? t.size()
                                : scans                ? scans->encodedSize(l.field, t)
                                                       : ansi::encodedSize(t);
        if (bytes > kMaxLine)
            out << Loss{l.field, tooLong(bytes), true};
        else if (l.kind != LineKind::Extra && t == QLatin1String("Null"))
            out << Loss{l.field,
                        l.field.field == Field::txtParam00
                            ? QStringLiteral("the class file cannot hold the text \"Null\": it is read back as 1")
                            : QStringLiteral("the class file cannot hold the text \"Null\": it is read back as empty"),
                        false};
    }
    return out;
}

} // namespace classfile

namespace mdlSaveQNF {

namespace {

// The writer, with the check of the line lengths when `tooLong` is given: it then stops at
// the first line longer than the reader takes, naming its field there.
QByteArray writeLines(const ClassRecord &rec, const DocState &docIn, const QLocale &locale, QString *tooLongAt)
{
    const DocState &doc = docIn;
    QByteArray out;
    out.reserve(2048);
    const ClassFileLine *at = nullptr;
    // Each line straight into the file's bytes, its end after it; `start` is where it began.
    auto ended = [&](qsizetype start) {
        const qsizetype size = out.size() - start;
        if (tooLongAt && tooLongAt->isEmpty() && size > classfile::kMaxLine)
            *tooLongAt = (at->doc != DocValue::None ? docPlace(at->doc) : fields::place(at->field))
                         + QStringLiteral(": ") + tooLong(size);
        out += "\r\n";
    };
    auto bytes = [&](QByteArrayView b) {
        const qsizetype start = out.size();
        out += b;
        ended(start);
    };
    auto text = [&](QStringView t) {
        const qsizetype start = out.size();
        ansi::appendEncoded(out, t);
        ended(start);
    };
    for (const ClassFileLine &l : classfile::layout()) {
        at = &l;
        switch (l.kind) {
        case Version:
            bytes(appinfo::kVersionShort);
            break;
        case Reserved:
            bytes(classfile::kNull);
            break;
        case DocText:
            text(*docText(doc, l.doc));
            break;
        case Date:
            if (const std::optional<QString> &kept = *docDateText(doc, l.doc))
                text(*kept);
            else
                text(datetext::format(*docDate(doc, l.doc), locale));
            break;
        case Plain:
            text(fields::text(rec, l.field));
            break;
        case LineKind::NullText: {
            const QString &t = fields::text(rec, l.field);
            if (t.isEmpty())
                bytes(classfile::kNull);
            else
                text(t);
            break;
        }
        case LineKind::Choice: {
            const int p = fields::choice(rec, l.field);
            if (p == -1) {
                bytes(classfile::kNull);
            } else {
                char digits[16] = {' '};
                char *end = std::to_chars(digits + 1, digits + sizeof digits - 1, p).ptr;
                *end++ = ' ';
                bytes(QByteArrayView(digits, end - digits));
            }
            break;
        }
        case LineKind::Extra:
            // Only when there is something to hold: a class without it keeps the 81 lines.
            if (const QString &t = fields::text(rec, l.field); !t.isEmpty())
                text(t);
            break;
        }
        if (tooLongAt && !tooLongAt->isEmpty())
            break;
    }
    return out;
}

} // namespace

Result<QByteArray> classFile(const ClassRecord &rec, const DocState &doc, const QLocale &locale)
{
    QString tooLongAt;
    QByteArray bytes = writeLines(rec, doc, locale, &tooLongAt);
    if (!tooLongAt.isEmpty())
        return Problem{QString(), 0, tooLongAt};
    if (const auto why = ansi::wouldNotReadBack(bytes))
        return Problem{QString(), 0, *why};
    return bytes;
}

QByteArray classFileBytes(const ClassRecord &rec, const DocState &doc, const QLocale &locale)
{
    return writeLines(rec, doc, locale, nullptr);
}

Status saveClassFile(const QString &path, const ClassRecord &rec, const DocState &doc,
                     const QLocale &locale)
{
    Result<QByteArray> bytes = classFile(rec, doc, locale);
    if (!bytes)
        return Problem{path, 0, bytes.problem().reason};
    return savefile::write(path, *bytes);
}

} // namespace mdlSaveQNF

namespace mdlOpenQNF {

Result<int> decodeChoice(const QString &line, int listSize)
{
    auto refused = [](const QString &reason) { return Problem{QString(), 0, reason}; };
    if (line == QLatin1String("Null") || line == QLatin1String("-1"))
        return -1;
    const auto v = numtext::roundedInteger(line);
    if (!v)
        return refused(QStringLiteral("%1 is not a list position").arg(quoted(line)));
    if (*v < -32768 || *v > 32767)
        return refused(QStringLiteral("%1 is outside the range of a list position").arg(quoted(line)));
    if (*v == -1)
        return -1;
    if (*v < -1)
        return refused(QStringLiteral("%1 is not a list position").arg(quoted(line)));
    if (*v >= listSize)
        return refused(QStringLiteral("position %1 is past the end of its list, which has %2 %3")
            .arg(*v)
            .arg(listSize)
            .arg(listSize == 1 ? QStringLiteral("entry") : QStringLiteral("entries")));
    return int(*v);
}

std::optional<int> quickChoice(QByteArrayView line, int listSize)
{
    if (line == "Null" || line == "-1")
        return -1;
    qsizetype i = 0, end = line.size();
    while (i < end && line[i] == ' ')
        ++i;
    while (end > i && line[end - 1] == ' ')
        --end;
    if (end == i || end - i > 5)
        return std::nullopt;
    int v = 0;
    for (qsizetype k = i; k < end; ++k) {
        if (line[k] < '0' || line[k] > '9')
            return std::nullopt;
        v = v * 10 + (line[k] - '0');
    }
    if (v > 32767 || v >= listSize)
        return std::nullopt;
    return v;
}

namespace {

Result<ClassFile> readLines(QIODevice &in, const QString &path, const QString &title,
                            const classfile::ChoiceSizes &sizes, const QLocale &locale)
{
    ClassFile cf;
    cf.doc.strFile = path;
    cf.doc.strFileTitle = title;
    LineReader reader(in);
    QByteArrayView raw;
    int n = 0;
    auto problem = [&](const QString &reason) { return Problem{path, n, reason}; };
    // What the file is, from its first bytes.
    const QByteArrayView head = reader.head(ansi::kHeadSize);
    QString other;
    const ansi::FileText encoding = ansi::fileText(head, &other);
    if (!other.isEmpty())
        return Problem{path, 0, other};
    if (const auto nul = ansi::notText(head.sliced(encoding.skip)))
        return Problem{path, 0, *nul};
    reader.skip(encoding.skip);
    bool fits = true; // every character of a UTF-8 file has its Windows-1252 byte
    bool lookalikeTold = false; // a line that looks like UTF-8, once
    auto done = [&]() -> Result<ClassFile> {
        if (encoding.utf8)
            cf.notes.prepend(Problem{path, 0, ansi::utf8Note(fits)});
        return std::move(cf);
    };
    for (const ClassFileLine &l : classfile::layout()) {
        ++n;
        switch (reader.next(raw)) {
        case LineReader::Outcome::Line:
            break;
        case LineReader::Outcome::End:
            if (l.kind == LineKind::Extra)
                return done(); // a file of the 81 lines
            return Problem{path, 0,
                           n == 1 ? QStringLiteral("the file is empty; a class file has 81 lines")
                                  : QStringLiteral("the file ends after line %1; a class file has 81 lines").arg(n - 1)};
        case LineReader::Outcome::TooLong:
            return problem(QStringLiteral("the line is longer than a class file's line can be"));
        case LineReader::Outcome::Error:
            return problem(QStringLiteral("cannot be read: %1").arg(reader.errorString()));
        }
        if (n == 1 && raw.contains('\n'))
            return Problem{path, 1, QStringLiteral("the lines end with LF alone; a class file's lines end with CR LF")};
        // Most lines of a class are "Null" or a list position: read from their ASCII bytes,
        // which are their text in either encoding and never look like UTF-8.
        if (!encoding.utf8) {
            if ((l.kind == Plain || l.kind == LineKind::NullText) && raw == "Null")
                continue;
            if (l.kind == LineKind::Choice)
                if (const auto position = quickChoice(raw, sizes.of(fields::info(l.field.field).list))) {
                    fields::choice(cf.rec, l.field) = *position;
                    continue;
                }
        }
        const QString text = encoding.decode(raw);
        if (encoding.utf8 && fits)
            fits = ansi::canEncode(text);
        if (!encoding.utf8 && !lookalikeTold) {
            if (const auto note = ansi::utf8Lookalike(raw)) {
                cf.notes << problem(*note);
                lookalikeTold = true;
            }
        }
        switch (l.kind) {
        case Version:
            cf.doc.AppVer = text;
            break;
        case Reserved:
            break;
        case DocText:
            *docText(cf.doc, l.doc) = text;
            break;
        case Date: {
            // The dates are the class's bookkeeping, not its content: one that cannot be read
            // keeps its text, and the class opens.
            const auto dt = datetext::parse(text, locale);
            if (!dt) {
                *docDateText(cf.doc, l.doc) = text;
                cf.notes << problem(QStringLiteral("%1 is not a date and time this program can read; it is kept as "
                                                   "written").arg(quoted(text)));
                break;
            }
            *docDate(cf.doc, l.doc) = *dt;
            break;
        }
        case Plain:
        case LineKind::NullText:
            if (text != QLatin1String("Null"))
                fields::text(cf.rec, l.field) = text;
            break;
        case LineKind::Extra:
            fields::text(cf.rec, l.field) = text;
            break;
        case LineKind::Choice: {
            const Result<int> position = decodeChoice(text, sizes.of(fields::info(l.field.field).list));
            if (!position)
                return problem(position.problem().reason);
            fields::choice(cf.rec, l.field) = *position;
            break;
        }
        }
    }
    return done();
}

} // namespace

Result<ClassFile> readClassFile(QIODevice &in, const QString &path, const QString &title,
                                const classfile::ChoiceSizes &sizes, const QLocale &locale)
{
    try {
        return readLines(in, path, title, sizes, locale);
    } catch (const std::bad_alloc &) {
        return Problem{path, 0, savefile::noMemoryText(in.size())};
    }
}

Result<ClassFile> openClassFile(const QString &path, const QString &title,
                                const classfile::ChoiceSizes &sizes, const QLocale &locale)
{
    auto file = savefile::openToRead(path, {classfile::kMaxFileSize, "a class file"});
    if (!file)
        return file.problem();
    return readClassFile(**file, path, title, sizes, locale);
}

} // namespace mdlOpenQNF
