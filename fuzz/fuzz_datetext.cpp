// SPDX-License-Identifier: GPL-3.0-or-later
// The date text reader: whatever it reads writes as text that reads back the same.
#include "datetext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::French, QLocale::France), QLocale::c()};
    const QLocale &locale = locales[data[0] % 4];
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto dt = datetext::parse(text, locale);
    if (!dt)
        return 0;
    const QString written = datetext::format(*dt, locale);
    const auto back = datetext::parse(written, locale);
    if (!back || *back != *dt) {
        std::fprintf(stderr, "date round trip differs: \"%s\" -> \"%s\"\n", qPrintable(text), qPrintable(written));
        std::abort();
    }
    return 0;
}
