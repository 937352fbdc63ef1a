// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>

// Lock files left by a program that ended without removing them.
namespace lockfiles {

// QLockFile::tryLock, and also a lock file that names this very process but that nobody
// holds, which QLockFile never takes: it takes a lock for stale only when its process has
// ended, and the process it names is running (it is this one). That is what a killed run
// leaves when process numbers repeat: under Wine every program is process 32, and in a
// container or sandbox the first programs get the same small numbers each time. Whether a
// process holds the file is told by the lock itself, not by the number in it: on Windows
// the holder keeps it open without letting it be deleted, elsewhere it holds a file lock
// on it (both also within this process, so a lock this program holds is never taken).
bool tryLock(QLockFile &lock, int timeoutMs = 0);

} // namespace lockfiles
