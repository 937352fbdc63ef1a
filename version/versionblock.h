// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// A VS_VERSIONINFO tree as stored in a PE file's version resource: nodes of
// length, value length, type, UTF-16 key and value, each part 4-byte aligned
// from the node's start, the children following the value.
namespace versionblock {

// Whether the block holds a whole root node named VS_VERSION_INFO.
bool isVersionInfo(QByteArrayView block);

struct Query {
    enum Status {
        Found,   // text holds the value
        Missing, // the tree is sound, but a key on the way is not in it
        Damaged, // a node on the way runs past its parent or the block
    };
    Status status = Missing;
    QString text;
};

// The text at a path of keys such as "\StringFileInfo\040904E4\FileVersion".
// Keys match without regard to case; the value ends at its first NUL within
// its stated length.
Query queryText(QByteArrayView block, QStringView path);

// The bytes of the value at a path, as stored (such as the language and code
// page pairs at "\VarFileInfo\Translation"); nothing when the path is not
// there or the tree is damaged on the way.
std::optional<QByteArray> queryBytes(QByteArrayView block, QStringView path);

} // namespace versionblock
