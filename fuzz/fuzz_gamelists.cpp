// SPDX-License-Identifier: GPL-3.0-or-later
// The list-file reader. A list that reads cleanly, and whose names a list file can hold,
// writes and reads back the same.
#include "ansitext.h"
#include "gamelists.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const gamelists::ListRead read = gamelists::parse(bytes, QStringLiteral("weap.dat"));
    if (read.problem) {
        // Line 0: what the file is as a whole (UTF-16, NUL bytes).
        if (read.problem->reason.isEmpty() || read.problem->line < 0) {
            std::fprintf(stderr, "a problem without a reason\n");
            std::abort();
        }
        return 0;
    }
    QByteArray written;
    for (const ListEntry &e : read.entries) {
        // A UTF-8 list (after its byte order mark) may hold what Windows-1252 lacks.
        if (!gamelists::canHold(e.text) || !ansi::canEncode(e.text))
            return 0;
        written += gamelists::recordLine(e.code, e.text);
    }
    // What the writer refuses (names of NUL bytes that would read as UTF-16) is not written.
    if (ansi::wouldNotReadBack(written))
        return 0;
    const gamelists::ListRead back = gamelists::parse(written, QStringLiteral("weap.dat"));
    if (back.problem || back.entries != read.entries) {
        std::fprintf(stderr, "round trip differs\n");
        std::abort();
    }
    return 0;
}
