// SPDX-License-Identifier: GPL-3.0-or-later
#include "perimport.h"

#include "ansitext.h"
#include "appinfo.h"
#include "classfile.h"
#include "countrule.h"
#include "datetext.h"
#include "fields.h"
#include "numtext.h"
#include "perexport.h"
#include "savefile.h"

#include <QFile>

#include <array>
#include <algorithm>
#include <new>
#include <cstring>

namespace {

using enum ExportRule;

// What a parameter number stands for: a line of the export's table, and for a pair
// whether it is the count (or value) line rather than the item line.
struct ParamSlot {
    const ExportParam *param = nullptr;
    bool count = false;
};

constexpr int kMaxParam = 139;

const std::array<ParamSlot, kMaxParam + 1> &slots()
{
    static const auto table = [] {
        std::array<ParamSlot, kMaxParam + 1> t{};
        for (const ExportParam &p : perexport::table()) {
            t[size_t(p.param)] = {&p, false};
            if (p.rule == Pair)
                t[size_t(p.param + 1)] = {&p, true};
        }
        return t;
    }();
    return table;
}

// "02" for the item lines of the inventory pairs, as the export writes the number.
QString paramName(int number)
{
    const ParamSlot &s = number >= 0 && number <= kMaxParam ? slots()[size_t(number)] : ParamSlot{};
    QString n = QString::number(number);
    if (s.param && s.param->padded && n.size() < 2)
        n.prepend(QLatin1Char('0'));
    return QStringLiteral("param ") + n;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView trimmedBlanks(QStringView s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && isBlank(s[a]))
        ++a;
    while (b > a && isBlank(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

// A whole decimal integer: blanks around it, a sign, digits. nullopt otherwise, or when it
// is beyond any code a list can hold.
std::optional<qint64> wholeNumber(QStringView text)
{
    QStringView t = trimmedBlanks(text);
    bool negative = false;
    if (!t.isEmpty() && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        t = t.mid(1);
    }
    if (t.isEmpty())
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
        if (v > (qint64(1) << 40))
            return std::nullopt;
    }
    return negative ? -v : v;
}

// One line of the file, split: a parameter line gives its number and value.
struct ParamLine {
    bool isParam = false;   // the line starts with "param"
    bool wellFormed = false;
    qint64 number = -1;     // -1 when the number is not a number; 1000000 for any longer one
    QStringView digits;     // the digits as written, in the line read
    // The digits for messages.
    QString numberText() const { return digits.size() > 40 ? digits.left(40).toString() + QStringLiteral("...") : digits.toString(); }
    QStringView value;      // in the line read
};

ParamLine splitParam(QStringView line)
{
    ParamLine out;
    QStringView t = line;
    while (!t.isEmpty() && isBlank(t[0]))
        t = t.mid(1);
    if (!t.startsWith(QLatin1String("param"), Qt::CaseInsensitive))
        return out;
    out.isParam = true;
    t = t.mid(5);
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon < 0 || colon == 0 || !isBlank(t[0]))
        return out;
    const QStringView number = trimmedBlanks(t.left(colon));
    if (number.isEmpty())
        return out;
    for (QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return out;
    out.wellFormed = true;
    out.number = number.size() > 6 ? qint64(1'000'000) : number.toLongLong();
    out.digits = number;
    QStringView value = t.mid(colon + 1);
    if (!value.isEmpty() && value[0] == QLatin1Char(' '))
        value = value.mid(1);
    out.value = value;
    return out;
}

// The version line: "version" and a number.
std::optional<QString> versionOf(QStringView line)
{
    const QStringView t = trimmedBlanks(line);
    if (!t.startsWith(QLatin1String("version"), Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView rest = t.mid(7);
    if (!rest.isEmpty() && !isBlank(rest[0]))
        return std::nullopt;
    return trimmedBlanks(rest).toString();
}

// The lines of a device, each without its line end (CR LF, LF or CR), read a block at a
// time: the file is never in memory whole.
class LineSource {
public:
    LineSource(QIODevice &in, qsizetype maxLine) : m_in(in), m_maxLine(maxLine) {}

    enum class Outcome { Line, End, TooLong, Error };

    // A line longer than maxLine is TooLong, and the next one follows it.
    Outcome next(QByteArray &line)
    {
        line.clear();
        bool any = false, tooLong = false;
        for (;;) {
            if (m_pos >= m_buf.size() && !fill())
                return m_error ? Outcome::Error : tooLong ? Outcome::TooLong : any ? Outcome::Line : Outcome::End;
            if (m_skipLf) {
                m_skipLf = false;
                if (m_buf.at(m_pos) == '\n') {
                    ++m_pos;
                    continue;
                }
            }
            any = true;
            const char *begin = m_buf.constData() + m_pos;
            const char *end = m_buf.constData() + m_buf.size();
            const char *lf = static_cast<const char *>(std::memchr(begin, '\n', size_t(end - begin)));
            const char *cr = static_cast<const char *>(std::memchr(begin, '\r', size_t((lf ? lf : end) - begin)));
            const char *stop = cr ? cr : lf ? lf : end;
            // A line too long is passed over to its end, never kept.
            if (!tooLong) {
                line.append(begin, stop - begin);
                if (line.size() > m_maxLine) {
                    tooLong = true;
                    line.clear();
                }
            }
            m_pos += stop - begin;
            if (stop != end) {
                m_skipLf = *stop == '\r';
                ++m_pos;
                return tooLong ? Outcome::TooLong : Outcome::Line;
            }
        }
    }

    QString errorString() const { return m_in.errorString(); }

    // The first bytes of the file, before any line is taken (the lines start with them).
    QByteArrayView head(qsizetype size)
    {
        while (m_buf.size() < size) {
            const qsizetype had = m_buf.size();
            m_buf.resize(size);
            const qint64 n = m_in.read(m_buf.data() + had, size - had);
            m_buf.resize(had + (n > 0 ? n : 0));
            // Stops at the end of the file as it was opened: what more it may hold is read
            // with the lines.
            if (n <= 0 || (!m_in.isSequential() && m_in.pos() >= m_in.size()))
                break;
        }
        return QByteArrayView(m_buf).first(std::min(size, m_buf.size()));
    }
    void skip(qsizetype bytes) { m_pos += bytes; }

private:
    bool fill()
    {
        // As much as the file has left and a byte more (which tells that it grew), at most
        // 64 KiB: a buffer of 64 KiB for a file of a few KiB would be taken from the system
        // and given back for every file of a batch.
        qint64 chunk = 64 * 1024;
        if (const qint64 left = m_in.size() - m_in.pos(); !m_in.isSequential() && left >= 0)
            chunk = std::min(chunk, left + 1);
        m_buf.resize(chunk);
        const qint64 n = m_in.read(m_buf.data(), m_buf.size());
        m_pos = 0;
        m_buf.resize(n > 0 ? n : 0);
        m_error = n < 0;
        return n > 0;
    }

    QIODevice &m_in;
    const qsizetype m_maxLine;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_skipLf = false;
    bool m_error = false;
};

// The most notes one file gives: far more than the lines the export writes, few enough to
// keep a file of nothing but bad lines in bounds.
constexpr int kMaxNotes = 100000;

class Reader {
public:
    Reader(const QString &fileName, const ClassLists &lists, const QLocale &locale)
        : m_file(fileName), m_lists(lists), m_items(lists.items()), m_locale(locale)
    {
    }

    Result<ImportedClass> read(QIODevice &in);

private:
    void note(int line, const QString &reason)
    {
        if (m_out.notes.size() < kMaxNotes) {
            m_out.notes << Problem{m_file, line, reason};
        } else if (m_notesLeftOut++ == 0) {
            m_firstLeftOut = line;
        }
    }
    void readHeader(int line, QStringView t);
    void readLine(int line, QStringView l, bool afterVersion);
    void readParam(int line, const ParamLine &p);
    void finish();
    std::optional<int> positionOf(const EntryList &list, qint64 code) const;
    const EntryList &listFor(Field f) const;
    QString listName(Field f) const;

    QString m_file;
    const ClassLists &m_lists;
    const EntryList m_items;
    QLocale m_locale;
    ImportedClass m_out;
    std::array<int, kMaxParam + 1> m_lineOf{}; // the line that gave each parameter, 0 = none
    // The comment block: whose e-mail address and website come next, and how many lines
    // of the description are still to come.
    enum class Who { None, Creator, Modifier } m_who = Who::None;
    int m_descLeft = 0;
    qint64 m_notesLeftOut = 0;
    int m_firstLeftOut = 0;
};

const EntryList &Reader::listFor(Field f) const
{
    switch (fields::info(f).list) {
    case ChoiceList::Items: return m_items;
    case ChoiceList::MaxValues: return m_lists.invMaxVal;
    default: return m_lists.weapons;
    }
}

QString Reader::listName(Field f) const
{
    switch (fields::info(f).list) {
    case ChoiceList::Items: return m_lists.weapListName + QStringLiteral(" or ") + gamelists::kInvNumCount;
    case ChoiceList::MaxValues: return gamelists::kInvMaxVal;
    default: return m_lists.weapListName;
    }
}

std::optional<int> Reader::positionOf(const EntryList &list, qint64 code) const
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].code == code)
            return i;
    return std::nullopt;
}

// The comment block of the export: labels at the start of comment lines before the
// version line. The e-mail address and website belong to the author named last.
void Reader::readHeader(int line, QStringView t)
{
    if (!t.startsWith(QLatin1Char('#'))) {
        m_descLeft = 0;
        return;
    }
    DocState &d = m_out.doc;
    ClassRecord &r = m_out.rec;
    t = t.mid(1);
    if (m_descLeft > 0) {
        // The three lines after "Description:", each "# " and a line of the description.
        if (!t.isEmpty() && t[0] == QLatin1Char(' '))
            t = t.mid(1);
        r.txtClsDesc[size_t(3 - m_descLeft--)] = t.toString();
        return;
    }
    while (!t.isEmpty() && t[0] == QLatin1Char(' '))
        t = t.mid(1);
    auto label = [&](const char *name) -> std::optional<QString> {
        const QLatin1String l(name);
        if (!t.startsWith(l))
            return std::nullopt;
        QStringView v = t.mid(l.size());
        if (!v.isEmpty() && v[0] == QLatin1Char(' '))
            v = v.mid(1);
        return v.toString();
    };
    std::optional<QString> v;
    if ((v = label("Created by:"))) {
        d.AuthName = *v;
        m_who = Who::Creator;
    } else if ((v = label("Modified by:"))) {
        d.LastAuthName = *v;
        m_who = Who::Modifier;
    } else if ((v = label("Email:"))) {
        if (m_who != Who::None)
            (m_who == Who::Creator ? d.AuthEmail : d.LastAuthEmail) = *v;
    } else if ((v = label("Website:"))) {
        if (m_who != Who::None)
            (m_who == Who::Creator ? d.AuthWebsite : d.LastAuthWebsite) = *v;
    } else if ((v = label("Created on:"))) {
        if (auto dt = datetext::parse(*v, m_locale)) {
            d.dtCreated = *dt;
        } else if (v->isEmpty()) {
            // Written so by the export of a class whose date line is empty: kept empty, as
            // the class file keeps it, so that the next export and save write it empty again.
            d.dtCreatedText = QString();
        } else {
            // As a class file's date that cannot be read: the text is kept, and written
            // again by the next export.
            d.dtCreatedText = *v;
            note(line, QStringLiteral("the creation date %1 cannot be read as a date; it is kept as written")
                           .arg(perexport::quoted(*v)));
        }
    } else if ((v = label("Class Name:"))) {
        r.txtClsName = *v;
    } else if ((v = label("Version:"))) {
        r.txtClsVers = *v;
    } else if (label("Description:")) {
        m_descLeft = 3;
    }
}

void Reader::readParam(int line, const ParamLine &p)
{
    const ParamSlot slot = p.number >= 0 && p.number <= kMaxParam ? slots()[size_t(p.number)] : ParamSlot{};
    if (!slot.param) {
        note(line, QStringLiteral("param %1 is not a parameter that Quorlan exports; it is left out and "
                                  "will not be written back")
                       .arg(p.number <= kMaxParam ? QString::number(p.number) : p.numberText()));
        return;
    }
    const int number = int(p.number);
    // Its name as the messages give it, made only for a message.
    const auto name = [number] { return paramName(number); };
    if (const int earlier = m_lineOf[size_t(number)])
        note(earlier, QStringLiteral("%1 is given again on line %2; the later one is used").arg(name()).arg(line));
    m_lineOf[size_t(number)] = line;

    ClassRecord &r = m_out.rec;
    const ExportParam &e = *slot.param;
    auto code = [&](FieldRef f, qint64 offset) {
        int &pos = fields::choice(r, f);
        pos = -1;
        const auto v = wholeNumber(p.value);
        if (!v) {
            note(line, QStringLiteral("%1: %2 is not a code").arg(name(), perexport::quoted(p.value.toString())));
            return;
        }
        const qint64 c = *v + offset;
        if (const auto found = positionOf(listFor(f.field), c)) {
            pos = *found;
            return;
        }
        const QString shownCode = offset ? QStringLiteral("%1 (%2 + %3)").arg(c).arg(*v).arg(offset)
                                         : QString::number(c);
        note(line, QStringLiteral("%1: no entry of %2 has the code %3; %4 is left empty")
                       .arg(name(), listName(f.field), shownCode, fields::place(f)));
    };
    switch (e.rule) {
    case AsTyped:
        fields::text(r, e.field) = p.value.toString();
        break;
    case Code:
        code(e.field, 0);
        break;
    case CodeLess120:
        code(e.field, 120);
        break;
    case Number: {
        const QString t = trimmedBlanks(p.value).toString();
        fields::text(r, e.field) = t;
        if (!t.isEmpty() && !numtext::twoDecimals(t))
            note(line, QStringLiteral("%1: %2 is not a number; the export refuses it until it is mended")
                           .arg(name(), perexport::quoted(t)));
        break;
    }
    case Rank: {
        const auto v = wholeNumber(p.value);
        int &pos = fields::choice(r, e.field);
        if (v && *v >= 0 && *v < fields::kForceRanks && trimmedBlanks(p.value).size() == 1) {
            pos = int(*v);
        } else {
            pos = -1;
            note(line, QStringLiteral("%1: the rank %2 is not one of 0 to 4; %3 is left empty")
                           .arg(name(), perexport::quoted(p.value.toString()), fields::place(e.field)));
        }
        break;
    }
    case Pair:
        if (!slot.count) {
            code(e.field, 0);
        } else {
            fields::text(r, e.count) = p.value.toString();
            // A count is checked once its item is known (finish): an item may force it.
            if (e.count.field != Field::txtNum) {
                if (const auto v = numtext::twoDecimals(p.value); v && v->startsWith(QLatin1Char('-')))
                    note(line, QStringLiteral("%1: %2 is below zero; it is kept as written")
                                   .arg(name(), perexport::quoted(p.value.toString())));
            }
        }
        break;
    }
}

// The pairs need both their lines; the count rule applies as it does in the class window.
void Reader::finish()
{
    ClassRecord &r = m_out.rec;
    for (const ExportParam &e : perexport::table()) {
        if (e.rule != Pair)
            continue;
        const int itemLine = m_lineOf[size_t(e.param)];
        const int countLine = m_lineOf[size_t(e.param + 1)];
        const auto item = [&e] { return paramName(e.param); };
        const auto count = [&e] { return paramName(e.param + 1); };
        const bool isCount = e.count.field == Field::txtNum;
        if (countLine && !itemLine)
            note(countLine, QStringLiteral("%1: %2 without its item (%3); choose the item in %4 before exporting")
                                .arg(count(), isCount ? QStringLiteral("a count") : QStringLiteral("a maximum value"),
                                     item(), fields::place(e.field)));
        if (itemLine && !countLine && fields::choice(r, e.field) >= 0)
            note(itemLine, QStringLiteral("%1: an item without its %2 (%3) is not exported")
                               .arg(item(), isCount ? QStringLiteral("count") : QStringLiteral("maximum value"),
                                    count()));
        if (countLine && fields::text(r, e.count).isEmpty()) {
            note(countLine, QStringLiteral("%1: the %2 is empty; without it the item (%3) is not exported")
                                .arg(count(), isCount ? QStringLiteral("count") : QStringLiteral("maximum value"), item()));
            continue;
        }
        if (!isCount || !countLine)
            continue;
        auto checkCount = [&] {
            if (const auto why = numtext::countProblem(r.txtNum[size_t(e.field.index)]))
                note(countLine, QStringLiteral("%1: the count %2 %3; it is kept as written")
                                    .arg(count(), perexport::quoted(r.txtNum[size_t(e.field.index)]), *why));
        };
        const int pos = r.cmbItem[size_t(e.field.index)];
        if (pos < 0 || pos >= m_items.size()) {
            checkCount();
            continue;
        }
        const auto forced = countrule::forcedCount(m_items[pos].code);
        QString &n = r.txtNum[size_t(e.field.index)];
        if (!forced || *forced == n) {
            checkCount();
            continue;
        }
        note(countLine, forced->isEmpty()
                            ? QStringLiteral("%1: %2 takes no count; the count %3 is left out")
                                  .arg(count(), perexport::quoted(m_items[pos].text), perexport::quoted(n))
                            : QStringLiteral("%1: %2 always counts %3; the count %4 becomes %3")
                                  .arg(count(), perexport::quoted(m_items[pos].text), *forced, perexport::quoted(n)));
        n = *forced;
    }
    // What the class file cannot hold as it stands.
    for (const classfile::Loss &loss : classfile::losses(r))
        note(0, loss.message());
    std::stable_sort(m_out.notes.begin(), m_out.notes.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
}

// A line that is not the version line: a parameter, or a note on why it is left out.
void Reader::readLine(int line, QStringView l, bool afterVersion)
{
    const QStringView t = trimmedBlanks(l);
    if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
        return;
    const ParamLine p = splitParam(l);
    if (p.wellFormed) {
        readParam(line, p);
        return;
    }
    if (afterVersion && versionOf(l))
        note(line, QStringLiteral("a second version line is left out"));
    else if (p.isParam)
        note(line, QStringLiteral("%1 is not a parameter line (\"param NUMBER: value\"); it is left out")
                       .arg(perexport::quoted(t.toString())));
    else
        note(line, QStringLiteral("%1 is not a parameter, comment or empty line; it is left out")
                       .arg(perexport::quoted(t.toString())));
}

Result<ImportedClass> Reader::read(QIODevice &in)
{
    m_out.doc.AppVer = QString::fromLatin1(appinfo::kVersionFull);
    m_out.doc.bMod = true;

    LineSource source(in, perimport::kMaxLineBytes);
    // What the file is, from its first bytes.
    const QByteArrayView head = source.head(ansi::kHeadSize);
    QString why;
    const ansi::FileText encoding = ansi::fileText(head, &why);
    if (!why.isEmpty())
        return Problem{m_file, 0, why};
    if (const auto nul = ansi::notText(head))
        return Problem{m_file, 0, *nul};
    source.skip(encoding.skip);
    bool fits = true; // every character of a UTF-8 file has its Windows-1252 byte
    bool lookalike = false;
    QByteArray raw;
    QString text; // each line in turn, in one string
    bool version = false;
    for (int n = 1;; ++n) {
        switch (source.next(raw)) {
        case LineSource::Outcome::Line:
            break;
        case LineSource::Outcome::End:
            if (!version)
                return Problem{m_file, 0,
                               QStringLiteral("there is no \"version 2\" line; this is not a personality file")};
            if (encoding.utf8)
                m_out.notes.prepend(Problem{m_file, 0, ansi::utf8Note(fits)});
            if (m_notesLeftOut > 0)
                m_out.notes << Problem{m_file, m_firstLeftOut,
                                       QStringLiteral("%1 more lines cannot be taken over; they are not listed")
                                           .arg(m_notesLeftOut)};
            finish();
            return std::move(m_out);
        case LineSource::Outcome::TooLong:
            m_descLeft = 0;
            note(n, QStringLiteral("the line is longer than a line of a personality file can be (%1 bytes); it is "
                                   "left out")
                        .arg(perimport::kMaxLineBytes));
            continue;
        case LineSource::Outcome::Error:
            return Problem{m_file, 0, QStringLiteral("cannot be read: %1").arg(source.errorString())};
        }
        encoding.decodeInto(text, raw);
        if (encoding.utf8 && fits)
            fits = ansi::canEncode(text);
        // The first line that looks like UTF-8 saved without its mark.
        if (!encoding.utf8 && !lookalike) {
            if (const auto looks = ansi::utf8Lookalike(raw)) {
                note(n, *looks);
                lookalike = true;
            }
        }
        if (version) {
            readLine(n, text, true);
            continue;
        }
        // Before the version line: the comment block, and no parameter.
        if (splitParam(text).isParam)
            return Problem{m_file, n,
                           QStringLiteral("a parameter comes before the \"version 2\" line; this is not a "
                                          "personality file Quorlan can read")};
        if (const auto v = versionOf(text)) {
            if (*v != QLatin1String("2"))
                return Problem{m_file, n,
                               QStringLiteral("%1 is not a version Quorlan reads; it reads \"version 2\"")
                                   .arg(perexport::quoted(trimmedBlanks(text).toString()))};
            version = true;
            m_descLeft = 0;
            continue;
        }
        readHeader(n, text);
        readLine(n, text, false);
    }
}

} // namespace

namespace perimport {

Result<ImportedClass> readPersonalityFile(QIODevice &in, const QString &fileName, const ClassLists &lists,
                                          const QLocale &locale)
{
    try {
        return Reader(fileName, lists, locale).read(in);
    } catch (const std::bad_alloc &) {
        return Problem{fileName, 0, savefile::noMemoryText(in.size())};
    }
}

Result<ImportedClass> openPersonalityFile(const QString &path, const ClassLists &lists, const QLocale &locale)
{
    auto file = savefile::openToRead(path, {kMaxFileBytes, "a personality file"});
    if (!file)
        return file.problem();
    return readPersonalityFile(**file, path, lists, locale);
}

bool isPersonalityFile(const QString &path)
{
    return path.endsWith(QLatin1String(".per"), Qt::CaseInsensitive);
}

} // namespace perimport
