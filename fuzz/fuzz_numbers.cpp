// SPDX-License-Identifier: GPL-3.0-or-later
// The choice decoder, the list-position reader and the two-decimal format.
#include "classfile.h"
#include "numtext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));

    const Result<int> position = mdlOpenQNF::decodeChoice(text, 40);
    check(!position || (*position >= -1 && *position < 40), "a position outside its list");

    if (const auto n = numtext::twoDecimals(text)) {
        // The result is itself a number with two decimals, and formats to itself.
        const qsizetype dot = n->indexOf(QLatin1Char('.'));
        check(dot > 0 && dot == n->size() - 3, "not two decimals");
        check(numtext::twoDecimals(*n) == *n, "two decimals are not stable");
    }
    (void)numtext::roundedInteger(text);
    // A count the rule takes is a number of the same rule, from 0 up.
    if (!numtext::countProblem(text)) {
        const auto n = numtext::twoDecimals(text);
        check(n.has_value() && !n->startsWith(QLatin1Char('-')), "a count that is no number");
    }
    return 0;
}
