// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of files.dat: any bytes give entries with a name and no separators left in it.
#include "filesdat.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer in;
    in.setData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    in.open(QIODevice::ReadOnly);
    for (const VersionEntry &e : filesdat::parse(in)) {
        if (e.name.isEmpty() || e.name.contains(QLatin1Char('\t'))
            || e.needed.contains(QLatin1Char('\t'))) {
            std::fprintf(stderr, "an entry that is not a line's name and version\n");
            std::abort();
        }
    }
    return 0;
}
