// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>

#include <cstdio>
#include <memory>

// Where quorlan-cli's text goes. Its streams write UTF-8; on Windows a console would show
// those bytes in its own code page ("cafÃ©" for "café"), so where a standard stream is a
// console the text goes through the console's wide-character interface instead. A pipe or
// a file, and every stream on other systems, gets the UTF-8 bytes.
namespace console {

// A device for a standard stream (stdout or stderr), open for writing; it never closes
// the stream.
std::unique_ptr<QIODevice> standardStream(std::FILE *stream);

#if defined(Q_OS_WIN)
// Whether a handle is a console's.
bool isConsole(void *handle);
// A device that writes the UTF-8 it is given to a console's screen buffer as characters.
std::unique_ptr<QIODevice> consoleDevice(void *handle);
#endif

} // namespace console
