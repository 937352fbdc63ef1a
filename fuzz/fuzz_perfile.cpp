// SPDX-License-Identifier: GPL-3.0-or-later
// The personality file reader. What it reads and the export can write must read back to a
// class that exports the same bytes.
#include "perexport.h"
#include "perimport.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "round trip differs: %s\n", what);
        std::abort();
    }
}

Result<ImportedClass> import(const QByteArray &bytes, const ClassLists &lists, const QLocale &locale)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return perimport::readPersonalityFile(in, QStringLiteral("f.per"), lists, locale);
}

const ClassLists &lists()
{
    static const ClassLists l = [] {
        ClassLists out;
        out.weapons = {{QStringLiteral("Fists"), 121}, {QStringLiteral("Bryar Pistol"), 122},
                       {QStringLiteral("Twin"), 122}, {QStringLiteral("Thermal Detonator"), 124},
                       {QStringLiteral("Far"), -5}};
        out.invNumCount = {{QStringLiteral("Energy Cells"), 11}, {QStringLiteral("Nothing"), 0},
                           {QStringLiteral("Battery"), 13}};
        out.invMaxVal = {{QStringLiteral("Energy Cells"), 11}, {QStringLiteral("Bacta Tank"), 40}};
        return out;
    }();
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QDateTime now(QDate(2026, 12, 24), QTime(9, 30, 0));

    auto first = import(bytes, lists(), locale);
    if (!first.ok()) {
        check(!first.problem().reason.isEmpty(), "a problem without a reason");
        return 0;
    }
    // A note names its line, or none for what concerns the whole file (its encoding, a
    // text that a class file cannot hold).
    for (const Problem &p : first->notes)
        check(!p.reason.isEmpty() && p.line >= 0, "a note without its reason");
    auto written = perexport::personalityFile({first->rec, first->doc, lists()}, now, locale);
    if (!written.ok())
        return 0;
    auto second = import(*written, lists(), locale);
    check(second.ok(), "what was exported cannot be read back");
    auto again = perexport::personalityFile({second->rec, second->doc, lists()}, now, locale);
    check(again.ok(), "what was read back cannot be exported");
    check(*again == *written, "bytes");
    return 0;
}
