// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One figure of a benchmark, as a line that scripts/bench gathers into its table:
//   @row <TAB> name <TAB> value <TAB> floor <TAB> goal <TAB> unit
// The goal is "xR" (the value at most R times the floor) or "<=V" (the value at most V, in
// the unit); the floor is "-" when the figure has none. A benchmark's other output is for
// people and is passed on as it is.
#include <cstdio>

namespace bench {

inline void row(const char *name, double value, double floor, const char *goal, const char *unit)
{
    if (floor >= 0)
        std::printf("@row\t%s\t%.6g\t%.6g\t%s\t%s\n", name, value, floor, goal, unit);
    else
        std::printf("@row\t%s\t%.6g\t-\t%s\t%s\n", name, value, goal, unit);
    std::fflush(stdout);
}

} // namespace bench
