// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's identity: its name, version and author, in one place.
namespace appinfo {

inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 3;
inline constexpr int kVersionRevision = 0;

// "0.3": written into class files and personality files, shown by the splash and about box.
inline constexpr const char *kVersionShort = "0.3";
// "0.3.0": recorded as the creating version of a new class.
inline constexpr const char *kVersionFull = "0.3.0";

inline constexpr const char *kAppName = "Quorlan";
// The main window's caption, alone or followed by " - " and the class window's caption.
inline constexpr const char *kMainCaption = "Quorlan by Ashwell";

// The program author's contact, named in personality files and the about box.
inline constexpr const char *kAuthorEmail = "brannock@quorlan.example";
inline constexpr const char *kAuthorWebsite = "https://quorlan.example/";

} // namespace appinfo
