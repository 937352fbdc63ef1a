// SPDX-License-Identifier: GPL-3.0-or-later
// The class file reader, with lists of a few sizes. What it reads must write and read back
// the same.
#include "classfile.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the list sizes, so that choices both fit and overflow.
    static const classfile::ChoiceSizes sizes[] = {{0, 0, 0}, {1, 2, 1}, {10, 20, 8}, {200, 300, 100}};
    const classfile::ChoiceSizes s = sizes[data[0] % 4];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QLocale locale(QLocale::English, QLocale::UnitedStates);

    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    auto first = mdlOpenQNF::readClassFile(in, QStringLiteral("f.qnf"), QStringLiteral("f.qnf"), s, locale);
    if (!first.ok()) {
        check(!first.problem().reason.isEmpty(), "a problem without a reason");
        return 0;
    }
    // What the writer refuses, it writes nothing of.
    const Result<QByteArray> checked = mdlSaveQNF::classFile(first->rec, first->doc, locale);
    if (!checked.ok()) {
        check(!checked.problem().reason.isEmpty(), "a refusal without a reason");
        return 0;
    }
    const QByteArray written = *checked;
    QBuffer again;
    again.setData(written);
    again.open(QIODevice::ReadOnly);
    auto second = mdlOpenQNF::readClassFile(again, QStringLiteral("f.qnf"), QStringLiteral("f.qnf"), s, locale);
    check(second.ok(), "what was read cannot be read back");
    // A file read as UTF-8 is written in Windows-1252: characters it lacks become "?", so
    // only the bytes written from then on must stay the same.
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    check(!written.startsWith("\xEF\xBB\xBF"), "a byte order mark written");
    if (!utf8)
        check(second->rec == first->rec, "record");
    const DocState &a = first->doc, &b = second->doc;
    check(utf8 || (a.AuthName == b.AuthName && a.AuthEmail == b.AuthEmail && a.AuthWebsite == b.AuthWebsite
                   && a.LastAuthName == b.LastAuthName && a.LastAuthEmail == b.LastAuthEmail
                   && a.LastAuthWebsite == b.LastAuthWebsite),
          "author texts");
    check(a.dtCreated == b.dtCreated && a.dtMod == b.dtMod, "dates");
    check(mdlSaveQNF::classFileBytes(second->rec, second->doc, locale) == written, "bytes");
    return 0;
}
