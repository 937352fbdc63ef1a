#include "foundversion.h"

#include "versioninfo.h"

FoundVersion ReadFoundVersion(const QString &name, const QString &programFolder)
{
    const auto info = versioninfo::fileVersionInfo(name, programFolder);
    if (!info)
        return {QStringLiteral("-"), false};
    const auto value = versioninfo::queryValue(*info, QString::fromLatin1(versioninfo::kFileVersionPath));
    if (value && !value->isEmpty() && value->front() >= u'0' && value->front() <= u'9')
        return {*value, true};
    return {QStringLiteral("?"), true};
}
