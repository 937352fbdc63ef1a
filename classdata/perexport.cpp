// SPDX-License-Identifier: GPL-3.0-or-later
#include "perexport.h"

#include "ansitext.h"
#include "appinfo.h"
#include "datetext.h"
#include "numtext.h"
#include "textscans.h"

#include <QDir>

#include <algorithm>
#include <charconv>
#include <cstring>


namespace {

using enum ExportRule;

constexpr std::array<ExportParam, 52> makeTable()
{
    std::array<ExportParam, 52> t{};
    int n = 0;
    auto add = [&](int block, int param, ExportRule r, Field f, int i = 0) {
        t[size_t(n++)] = ExportParam{block, param, r, {f, i}, {}, block <= 2};
    };
    add(1, 0, AsTyped, Field::txtParam00);
    add(2, 1, Code, Field::cmbDefWeap);
    for (int k = 0; k < ClassRecord::kItems; ++k)
        t[size_t(n++)] = ExportParam{3, 2 * k + 2, Pair, {Field::cmbItem, k}, {Field::txtNum, k}, true};
    const Field damage[] = {Field::txtParam22, Field::txtParam23, Field::txtParam24, Field::txtParam25,
                            Field::txtParam26, Field::txtParam27, Field::txtParam28};
    for (int i = 0; i < 7; ++i)
        add(4, 22 + i, Number, damage[i]);
    const Field effects[] = {Field::txtParam30, Field::txtParam31, Field::txtParam32, Field::txtParam33,
                             Field::txtParam34};
    for (int i = 0; i < 5; ++i)
        add(5, 30 + i, Number, effects[i]);
    add(6, 38, CodeLess120, Field::cmbParam38);
    add(6, 39, CodeLess120, Field::cmbParam39);
    add(7, 40, Number, Field::txtParam40);
    add(7, 41, Number, Field::txtParam41);
    for (int k = 0; k < ClassRecord::kMaxValues; ++k)
        t[size_t(n++)] = ExportParam{8, 50 + 2 * k, Pair, {Field::cmbInv, k}, {Field::txtMaxVal, k}, false};
    // Force powers: rank k gives 119, then 121..129, 131, 133..139; 120 is the minimum mana.
    add(9, 119, Rank, Field::cmbFPVal, 0);
    add(9, 120, Number, Field::txtParam120);
    for (int k = 1; k < ClassRecord::kForcePowers; ++k)
        add(9, k <= 9 ? 120 + k : k == 10 ? 131 : 122 + k, Rank, Field::cmbFPVal, k);
    return t;
}

constexpr auto kTable = makeTable();
static_assert(kTable.back().param == 139);

// The selected entry of a choice field, or nullptr when nothing (valid) is selected. The
// items are the weapons followed by invnumcount.dat, looked up without joining the lists.
const ListEntry *selected(const ExportSource &src, FieldRef f)
{
    const int p = fields::choice(src.rec, f);
    if (p < 0)
        return nullptr;
    const ClassLists &l = src.lists;
    switch (fields::info(f.field).list) {
    case ChoiceList::Weapons: return p < l.weapons.size() ? &l.weapons[p] : nullptr;
    case ChoiceList::Items:
        if (p < l.weapons.size())
            return &l.weapons[p];
        return p - l.weapons.size() < l.invNumCount.size() ? &l.invNumCount[p - l.weapons.size()] : nullptr;
    case ChoiceList::MaxValues: return p < l.invMaxVal.size() ? &l.invMaxVal[p] : nullptr;
    default: return nullptr;
    }
}

// A value holding a line break would split its line: the export refuses such a class,
// and the text without the checks leaves the line out.
bool breaksLine(QByteArrayView value)
{
    return value.contains('\r') || value.contains('\n');
}

// "param NN: value" and CR LF, written straight into the file's bytes: a sum of byte arrays
// would make and copy a new one for each piece, and an export is mostly these lines.
void paramLine(QByteArray &out, int number, bool padded, QByteArrayView value)
{
    if (breaksLine(value))
        return;
    char num[16];
    char *numEnd = std::to_chars(num + 1, num + sizeof num, number).ptr;
    char *numStart = num + 1;
    if (padded && numEnd - numStart < 2)
        *--numStart = '0';
    const qsizetype numSize = numEnd - numStart;
    const qsizetype at = out.size();
    out.resize(at + 6 + numSize + 2 + value.size() + 2);
    char *d = out.data() + at;
    std::memcpy(d, "param ", 6);
    std::memcpy(d + 6, numStart, size_t(numSize));
    d += 6 + numSize;
    std::memcpy(d, ": ", 2);
    if (!value.isEmpty())
        std::memcpy(d + 2, value.data(), size_t(value.size()));
    std::memcpy(d + 2 + value.size(), "\r\n", 2);
}

// A line whose value is a text, encoded straight into the file's bytes.
void paramLine(QByteArray &out, int number, bool padded, QStringView text)
{
    if (hasLineBreak(text))
        return;
    paramLine(out, number, padded, QByteArrayView());
    out.chop(2); // the line's end goes after the text
    ansi::appendEncoded(out, text);
    out += "\r\n";
}

// A line whose value is a number.
void paramLine(QByteArray &out, int number, bool padded, qint64 value)
{
    char digits[24];
    const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    paramLine(out, number, padded, QByteArrayView(digits, end - digits));
}

} // namespace

namespace perexport {

QString quoted(const QString &s)
{
    return QLatin1Char('"') + (s.size() > 40 ? s.left(40) + QStringLiteral("...") : s) + QLatin1Char('"');
}

std::span<const ExportParam> table()
{
    return kTable;
}

void PrintNumParam(QByteArray &out, const QString &fieldText, int number)
{
    if (fieldText.isEmpty())
        return;
    char plain[numtext::kPlainOut];
    if (const qsizetype n = numtext::plainTwoDecimals(fieldText, plain))
        paramLine(out, number, false, QByteArrayView(plain, n));
    else if (const auto v = numtext::twoDecimals(fieldText))
        paramLine(out, number, false, v->toLatin1());
}

void PrintCmbParam(QByteArray &out, const QString *selectedText, int number)
{
    if (!selectedText || *selectedText == QLatin1String("0"))
        return;
    paramLine(out, number, false, ansi::encode(*selectedText));
}

QString FieldProblem::message() const
{
    return fields::place(field) + QStringLiteral(": ") + reason;
}

namespace {

// Every text of the personality file stands on a line of its own: a line break inside
// one would add lines (a "param" line of the file's choosing) to the file.
using ::hasLineBreak;

const QString kLineBreak = QStringLiteral("the text holds a line break, which would start a line of its own "
                                          "in the personality file");

} // namespace

namespace {

// The typed text of a choice that is nothing selected, or nullptr.
const QString *typedText(const ClassRecord &rec, const TypedChoices *typed, FieldRef f)
{
    if (!typed || fields::choice(rec, f) >= 0)
        return nullptr;
    const auto it = typed->constFind(f);
    return it == typed->constEnd() || it->isEmpty() ? nullptr : &*it;
}

QString singleQuoted(const QString &s)
{
    return QLatin1Char('\'') + (s.size() > 40 ? s.left(40) + QStringLiteral("...") : s) + QLatin1Char('\'');
}

QString notInList(FieldRef f, const QString &typed)
{
    switch (fields::info(f.field).list) {
    case ChoiceList::Items:
    case ChoiceList::MaxValues: return singleQuoted(typed) + QStringLiteral(" is not an item of the list");
    case ChoiceList::Weapons: return singleQuoted(typed) + QStringLiteral(" is not a weapon of the list");
    case ChoiceList::ForceRanks:
        return singleQuoted(typed) + QStringLiteral(" is not a rank of the list (0 to 4); the power is left out "
                                                    "of the personality file, as for rank 0");
    case ChoiceList::None: break;
    }
    return QString();
}

} // namespace

QList<FieldProblem> problems(const ClassRecord &rec, const ClassLists &lists, const TypedChoices *typed,
                             TextScans *scans)
{
    QList<FieldProblem> out;
    for (const FieldInfo &fi : fields::all()) {
        if (fi.kind != FieldKind::Text)
            continue;
        for (int i = 0; i < fi.count; ++i) {
            const FieldRef ref{fi.field, i};
            const QString &text = fields::text(rec, ref);
            if (scans ? scans->hasLineBreak(ref, text) : hasLineBreak(text))
                out << FieldProblem{ref, kLineBreak};
        }
    }
    for (const ExportParam &p : kTable) {
        if (p.rule == Pair) {
            if (fields::text(rec, p.count).isEmpty())
                continue;
            const ChoiceList which = fields::info(p.field.field).list;
            const int size = which == ChoiceList::Items ? lists.itemCount() : int(lists.invMaxVal.size());
            const int pos = fields::choice(rec, p.field);
            if (pos >= 0 && pos < size)
                continue;
            if (const QString *t = typedText(rec, typed, p.field))
                out << FieldProblem{p.field, notInList(p.field, *t)};
            else
                out << FieldProblem{p.field, p.count.field == Field::txtNum
                                                 ? QStringLiteral("a count is given but no item is chosen")
                                                 : QStringLiteral("a maximum value is given but no item is chosen")};
        } else if (p.rule == Number) {
            const QString &t = fields::text(rec, p.field);
            char plain[numtext::kPlainOut];
            if (!t.isEmpty() && !numtext::plainTwoDecimals(t, plain) && !numtext::twoDecimals(t))
                out << FieldProblem{p.field, quoted(t) + QStringLiteral(" is not a number")};
        }
    }
    return out;
}

QList<FieldProblem> problems(const ExportSource &src)
{
    return problems(src.rec, src.lists, src.typed);
}

QList<FieldProblem> cautions(const ClassRecord &rec, const ClassLists &lists, const TypedChoices *typed)
{
    QList<FieldProblem> out;
    for (const ExportParam &p : kTable) {
        switch (p.rule) {
        case Pair: {
            const QString &count = fields::text(rec, p.count);
            // A typed item with a count stops the export (problems()); without one, it is
            // only left out.
            if (const QString *t = typedText(rec, typed, p.field); t && count.isEmpty())
                out << FieldProblem{p.field, notInList(p.field, *t)};
            if (p.count.field == Field::txtNum && !count.isEmpty() && !hasLineBreak(count))
                if (const auto why = numtext::countProblem(count))
                    out << FieldProblem{p.count, QStringLiteral("the count %1 %2; it is exported as written").arg(quoted(count), *why)};
            break;
        }
        case Code:
        case CodeLess120:
        case Rank:
            if (const QString *t = typedText(rec, typed, p.field))
                out << FieldProblem{p.field, notInList(p.field, *t)};
            break;
        case AsTyped:
        case Number:
            break;
        }
    }
    Q_UNUSED(lists);
    return out;
}

QStringList messages(const QList<FieldProblem> &found)
{
    QStringList out;
    out.reserve(found.size());
    for (const FieldProblem &p : found)
        out << p.message();
    return out;
}

QStringList authorProblems(const DocState &doc)
{
    const std::pair<const QString *, const char *> authors[] = {
        {&doc.AuthName, "Author Info, Created by"},
        {&doc.AuthEmail, "Author Info, Created by, E-mail"},
        {&doc.AuthWebsite, "Author Info, Created by, Website"},
        {&doc.LastAuthName, "Author Info, Modified by"},
        {&doc.LastAuthEmail, "Author Info, Modified by, E-mail"},
        {&doc.LastAuthWebsite, "Author Info, Modified by, Website"},
    };
    QStringList out;
    for (const auto &[text, where] : authors)
        if (hasLineBreak(*text))
            out << QLatin1String(where) + QStringLiteral(": ") + kLineBreak;
    // A creation date kept as the class file had it.
    if (hasLineBreak(doc.dtCreatedText.value_or(QString())))
        out << QStringLiteral("File Info, Created on: ") + kLineBreak;
    return out;
}

QStringList problemMessages(const ExportSource &src)
{
    return authorProblems(src.doc) + messages(problems(src));
}

Result<QByteArray> personalityFile(const ExportSource &src, const QDateTime &now, const QLocale &locale,
                                   Check check)
{
    if (check == Check::Problems)
        if (const QStringList found = problemMessages(src); !found.isEmpty())
            return Problem{QString(), 0, found.join(QLatin1Char('\n'))};
    QByteArray text = fileText(src, now, locale);
    if (const auto why = ansi::wouldNotReadBack(text))
        return Problem{QString(), 0, *why};
    return text;
}

QString momentLine(const QDateTime &now, const QLocale &locale)
{
    return QLatin1String(kMomentLabel) + datetext::format(now, locale);
}

namespace {

using Kind = FilePart::Kind;

constexpr int kFixedParts = 11, kTextParts = 5, kStateParts = 7;
constexpr size_t kPartCount = size_t(kFixedParts + kTextParts + kStateParts + 1) + kTable.size() + kBlocks;

constexpr std::array<FilePart, kPartCount> makeParts()
{
    std::array<FilePart, kPartCount> t{};
    size_t n = 0;
    int fixed = 0;
    auto line = [&](const char *text, const char *rest = "") { t[n++] = FilePart{Kind::Fixed, fixed++, {}, text, rest}; };
    auto state = [&](int which, const char *prefix) { t[n++] = FilePart{Kind::State, which, {}, prefix}; };
    auto text = [&](FieldRef f, const char *prefix) { t[n++] = FilePart{Kind::Text, 0, f, prefix}; };
    line("# Jedi Knight MP Personality File");
    line("#");
    line("# Generated by Quorlan version ", appinfo::kVersionShort);
    line("# Quorlan programmed by Brannock - ", appinfo::kAuthorEmail);
    line("#");
    state(0, "#  Created by: ");
    state(1, "#       Email: ");
    state(2, "#     Website: ");
    state(3, "# Modified by: ");
    state(4, "#       Email: ");
    state(5, "#     Website: ");
    line("#");
    state(6, "#    Created on: ");
    t[n++] = FilePart{Kind::Moment};
    line("#");
    text({Field::txtClsName}, "# Class Name: ");
    line("# Description:");
    for (int i = 0; i < 3; ++i)
        text({Field::txtClsDesc, i}, "# ");
    text({Field::txtClsVers}, "# Version: ");
    line("");
    line("version 2");
    line("");
    for (size_t i = 0; i < kTable.size(); ++i) {
        t[n++] = FilePart{Kind::Param, int(i)};
        if (i + 1 == kTable.size() || kTable[i + 1].block != kTable[i].block)
            t[n++] = FilePart{Kind::BlockEnd, kTable[i].block};
    }
    if (n != t.size())
        throw "the parts are counted wrong"; // not a constant: the build stops here
    return t;
}

constexpr auto kParts = makeParts();
// Every block has parameters, so that each ends with its one empty line.
static_assert(kParts.back().kind == Kind::BlockEnd && kParts.back().index == kBlocks);

// A line of a prefix and a text; a text holding a line break leaves the line out. Written
// in two parts: a description may be megabytes, not copied once more.
void textLine(QByteArray &out, const char *prefix, QStringView text)
{
    if (hasLineBreak(text))
        return;
    out += prefix;
    ansi::appendEncoded(out, text);
    out += "\r\n";
}

const QString &stateText(const DocState &d, int which)
{
    const QString *texts[] = {&d.AuthName, &d.AuthEmail, &d.AuthWebsite, &d.LastAuthName, &d.LastAuthEmail,
                              &d.LastAuthWebsite};
    return *texts[which];
}

void paramLines(QByteArray &out, const ExportSource &src, const ExportParam &p)
{
    const ClassRecord &r = src.rec;
    switch (p.rule) {
    case AsTyped:
        paramLine(out, p.param, p.padded, QStringView(fields::text(r, p.field)));
        break;
    case Code:
    case CodeLess120:
        if (const ListEntry *e = selected(src, p.field))
            paramLine(out, p.param, p.padded, qint64(e->code) - (p.rule == CodeLess120 ? 120 : 0));
        break;
    case Number:
        PrintNumParam(out, fields::text(r, p.field), p.param);
        break;
    case Rank: {
        // The entry's text, as PrintCmbParam writes it: the ranks' texts are their
        // positions, and rank 0 is left out.
        const int pos = fields::choice(r, p.field);
        if (pos > 0 && pos < fields::kForceRanks)
            paramLine(out, p.param, false, qint64(pos));
        break;
    }
    case Pair: {
        const QString &count = fields::text(r, p.count);
        if (count.isEmpty())
            break;
        const ListEntry *e = selected(src, p.field);
        if (!e || hasLineBreak(count))
            break; // a problem: the export refuses the class
        paramLine(out, p.param, p.padded, qint64(e->code));
        paramLine(out, p.param + 1, p.padded, QStringView(count));
        break;
    }
    }
}

} // namespace

std::span<const FilePart> parts()
{
    return kParts;
}

void writePart(QByteArray &out, const ExportSource &src, const FilePart &part, const QDateTime &now,
               const QLocale &locale)
{
    switch (part.kind) {
    case Kind::Fixed:
        out += part.prefix;
        out += part.rest;
        out += "\r\n";
        break;
    case Kind::State:
        if (part.index < 6) {
            textLine(out, part.prefix, stateText(src.doc, part.index));
        } else {
            const DocState &d = src.doc;
            if (d.dtCreatedText)
                textLine(out, part.prefix, *d.dtCreatedText);
            else
                textLine(out, part.prefix, datetext::format(d.dtCreated, locale));
        }
        break;
    case Kind::Moment:
        textLine(out, kMomentLabel, datetext::format(now, locale));
        break;
    case Kind::Text:
        textLine(out, part.prefix, fields::text(src.rec, part.field));
        break;
    case Kind::Param:
        paramLines(out, src, kTable[size_t(part.index)]);
        break;
    case Kind::BlockEnd:
        out += "\r\n";
        break;
    }
}

bool readsField(const FilePart &part, FieldRef field)
{
    switch (part.kind) {
    case Kind::Text: return part.field == field;
    case Kind::Param: {
        const ExportParam &p = kTable[size_t(part.index)];
        return p.field == field || (p.rule == Pair && p.count == field);
    }
    default: return false;
    }
}

bool readsState(const FilePart &part)
{
    return part.kind == Kind::State;
}

bool readsLists(const FilePart &part)
{
    if (part.kind != Kind::Param)
        return false;
    const ExportRule rule = kTable[size_t(part.index)].rule;
    return rule == Code || rule == CodeLess120 || rule == Pair;
}

QByteArray fileText(const ExportSource &src, const QDateTime &now, const QLocale &locale)
{
    QByteArray out;
    out.reserve(2048);
    for (const FilePart &part : kParts)
        writePart(out, src, part, now, locale);
    return out;
}

} // namespace perexport

Status ExportPer(const QString &path, const ExportSource &src, const QDateTime &now, const QLocale &locale,
                 savefile::Flush flush, perexport::Check check)
{
    const QString itself = QStringLiteral("%1 is the class file itself; its personality file needs a name of its own")
                               .arg(QDir::toNativeSeparators(path));
    Result<QByteArray> bytes = perexport::personalityFile(src, now, locale, check);
    if (!bytes) {
        if (!src.doc.neverSaved() && savefile::sameFile(path, src.doc.strFile))
            return Problem{path, 0, itself};
        return Problem{path, 0, bytes.problem().reason};
    }
    // Whether the target is the class file is told by the write, from what it finds there.
    const savefile::KeepApart classFile{src.doc.strFile, itself};
    return savefile::write(path, *bytes, flush, src.doc.neverSaved() ? nullptr : &classFile);
}
