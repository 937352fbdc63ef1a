// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundversion.h"

#include "versioninfo.h"

#include <optional>

namespace {

bool startsWithDigit(const QString &text)
{
    return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9';
}

FoundVersion fromVersionInfo(const std::optional<versioninfo::VersionInfo> &info, bool fileFound)
{
    const FoundVersion none{QStringLiteral("-"), false, fileFound};
    if (!info)
        return none;
    if (info->sharedLibrary) {
        if (!info->fileNameVersion)
            return none;
        return {startsWithDigit(*info->fileNameVersion) ? *info->fileNameVersion : QStringLiteral("?"), true, true};
    }
    const versioninfo::Value value = versioninfo::fileVersion(*info);
    if (value.status == versioninfo::Value::Damaged)
        return none;
    if (value.status == versioninfo::Value::Found && startsWithDigit(value.text))
        return {value.text, true, true};
    return {QStringLiteral("?"), true, true};
}

} // namespace

VersionLookup::VersionLookup(const librarysearch::Places &places) : m_search(places) {}

std::vector<FoundVersion> VersionLookup::ReadFoundVersions(const QStringList &names)
{
    std::vector<FoundVersion> found;
    found.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        const QString path = m_search.locate(name);
        found.push_back(fromVersionInfo(path.isEmpty() ? std::nullopt : versioninfo::readVersionInfo(path),
                                        !path.isEmpty()));
    }
    return found;
}

FoundVersion ReadFoundVersion(const QString &name, const QString &programFolder)
{
    return VersionLookup(librarysearch::currentPlaces(programFolder)).ReadFoundVersions({name}).front();
}
