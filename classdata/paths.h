// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Path helpers of the program. They split at the platform's separator: the backslash on
// Windows, "/" elsewhere. strFile holds native paths (QDir::toNativeSeparators).
namespace mdlQN {

QChar pathSeparator();

// The part of a path after its last separator; the whole text when it has none; empty
// when the path ends with a separator.
QString GetFileTitle(const QString &path);

// The first (length of text - length of tail) characters of text. Given a full path and
// its file title, the folder with its trailing separator. Does not check that text ends
// with tail; a tail longer than the text gives the empty text.
QString StripSuffix(const QString &text, const QString &tail);

// The path made absolute from the working folder (on Windows also a drive-relative
// "C:name", from that drive's own working folder), in native form; the empty text stays
// empty. Every path the program keeps is made so when it is given: one taken from the
// working folder of this run names another file in the next.
QString absolutePath(const QString &path);

// A file title without its last four characters (the ".qnf"); a title of four
// characters or fewer is kept whole.
QString baseName(const QString &fileTitle);

// A file name made from a title (a class name) with the suffix `suffix` ("qnf"): the
// characters no file name may hold on Windows or Linux (\ / : * ? " < > | and control
// characters) become "_", one for each run of them with the blanks beside it; blanks, dots
// and such runs at the ends go. Empty for a title left empty.
QString fileNameFrom(const QString &title, const QString &suffix);

} // namespace mdlQN
