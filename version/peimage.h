// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>

class QIODevice;

// The version resource of a PE image (.exe, .dll; 32 and 64 bit), read
// straight from the file: nothing is loaded or run.
namespace peimage {

// The bytes of the VS_VERSIONINFO resource (type 16, resource 1; the
// language-neutral one, else US English, else the first language present),
// or nothing when the file is no PE image, has no such resource, or any
// offset or length in it points outside the file.
std::optional<QByteArray> versionResource(QIODevice &file);

} // namespace peimage
