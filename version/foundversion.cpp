// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundversion.h"

#include "versioninfo.h"

FoundVersion ReadFoundVersion(const QString &name, const QString &programFolder)
{
    bool fileFound = false;
    const auto info = versioninfo::fileVersionInfo(name, programFolder, &fileFound);
    const FoundVersion none{QStringLiteral("-"), false, fileFound};
    if (!info)
        return none;
    const versioninfo::Value value = versioninfo::fileVersion(*info);
    if (value.status == versioninfo::Value::Damaged)
        return none;
    if (value.status == versioninfo::Value::Found && !value.text.isEmpty() && value.text.front() >= u'0' &&
        value.text.front() <= u'9')
        return {value.text, true, true};
    return {QStringLiteral("?"), true, true};
}
