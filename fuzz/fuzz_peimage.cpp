// SPDX-License-Identifier: GPL-3.0-or-later
// The version-information reader: PE images and the version tree inside them. Hostile
// offsets and lengths must never read past the file; the sanitizers watch every access.
#include "librarysearch.h"
#include "peimage.h"
#include "versionblock.h"
#include "versioninfo.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer in;
    in.setData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    in.open(QIODevice::ReadOnly);
    if (const auto block = peimage::versionResource(in)) {
        (void)versionblock::isVersionInfo(*block);
        (void)versionblock::queryText(*block, QString::fromLatin1(versioninfo::kFileVersionPath));
    }
    // The tree reader on its own, for inputs that never get through the PE headers.
    const QByteArrayView raw(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)versionblock::queryText(raw, QString::fromLatin1(versioninfo::kFileVersionPath));
    (void)versionblock::queryText(raw, u"\\StringFileInfo\\040904B0\\ProductVersion");
    // The library-name form: the version a real file name carries.
    if (size < 512) {
        const QString name = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
        if (const auto v = librarysearch::versionInFileName(name)) {
            if (!name.contains(QStringLiteral(".so.") + *v))
                __builtin_trap();
        }
    }
    return 0;
}
