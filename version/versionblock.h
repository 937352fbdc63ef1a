#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// A VS_VERSIONINFO tree as stored in a PE file's version resource: nodes of
// length, value length, type, UTF-16 key and value, each part 4-byte aligned
// from the node's start, the children following the value.
namespace versionblock {

// The text at a path of keys such as "\StringFileInfo\040904E4\FileVersion".
// Keys match without regard to case; the value ends at its first NUL within
// its stated length. Nothing when a key is missing or the tree is damaged
// on the way to it.
std::optional<QString> queryText(QByteArrayView block, QStringView path);

} // namespace versionblock
