// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The registry of the current user, on the Win32 registry functions. QSettings would do,
// but its own rules leak into the values (a text starting with "@" gains another "@", a
// multi-string reads as nothing, a key deleted while the program runs is not made again):
// here every value is the plain text it is.

#include "result.h"

#include <QMap>
#include <QString>

#include <optional>

namespace winregistry {

// Keys are given below HKEY_CURRENT_USER, from "Software" on.

// The values of every subkey of the key, as "subkey/name" -> text: a string (REG_SZ) as it
// is, an expandable string (REG_EXPAND_SZ) unexpanded, a multi-string (REG_MULTI_SZ) as
// its strings in lines, a number (REG_DWORD, REG_QWORD) in decimal; values of other types
// are left out. A key that is not there has no values.
Result<QMap<QString, QString>> readSections(const QString &key);

// One value of a key, read as above; nothing when it is not there.
Result<std::optional<QString>> readValue(const QString &key, const QString &name);

// Sets a value to text (REG_SZ), making the key (and the keys above it) where it is missing.
Status writeText(const QString &key, const QString &name, const QString &text);

// Deletes a key with everything below it (tests).
void deleteTree(const QString &key);

// A lock that the processes of the user's session share: a named mutex. A holder that was
// killed gives it up.
class Lock {
public:
    Lock(const QString &name, int timeoutMs);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    bool held() const { return m_held; }

private:
    void *m_mutex = nullptr;
    bool m_held = false;
};

} // namespace winregistry
