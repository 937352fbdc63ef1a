// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundversion.h"

#include "packagedb.h"
#include "versioninfo.h"

#include <optional>

namespace {

bool startsWithDigit(const QString &text)
{
    return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9';
}

FoundVersion fromVersionInfo(const std::optional<versioninfo::VersionInfo> &info, bool fileFound,
                             const std::optional<QString> &packageVersion)
{
    const FoundVersion none{QStringLiteral("-"), false, fileFound};
    if (!info)
        return none;
    if (info->sharedLibrary) {
        const std::optional<QString> version = packageVersion ? packageVersion : info->fileNameVersion;
        if (!version)
            return none;
        return {startsWithDigit(*version) ? *version : QStringLiteral("?"), true, true};
    }
    const versioninfo::Value value = versioninfo::fileVersion(*info);
    if (value.status == versioninfo::Value::Damaged)
        return none;
    if (value.status == versioninfo::Value::Found && startsWithDigit(value.text))
        return {value.text, true, true};
    return {QStringLiteral("?"), true, true};
}

} // namespace

VersionLookup::VersionLookup(const librarysearch::Places &places, QString packageDatabase)
    : m_search(places), m_packageDatabase(std::move(packageDatabase))
{
}

std::vector<FoundVersion> VersionLookup::ReadFoundVersions(const QStringList &names)
{
    // First every file is found and read; then the package database is asked
    // about all shared libraries among them at once.
    std::vector<std::optional<versioninfo::VersionInfo>> infos(std::size_t(names.size()));
    std::vector<bool> fileFound(std::size_t(names.size()), false);
    std::vector<QStringList> libraryNames(std::size_t(names.size()));
    bool anyLibrary = false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const std::size_t at = std::size_t(i);
        const QString path = m_search.locate(names[i]);
        if (path.isEmpty())
            continue;
        fileFound[at] = true;
        infos[at] = versioninfo::readVersionInfo(path);
        if (infos[at] && infos[at]->sharedLibrary) {
            libraryNames[at] = packagedb::databaseNames(path);
            anyLibrary = true;
        }
    }
    std::vector<std::optional<QString>> packageVersions(std::size_t(names.size()));
    if (anyLibrary)
        packageVersions = packagedb::ownerVersions(m_packageDatabase, libraryNames);
    std::vector<FoundVersion> found;
    found.reserve(std::size_t(names.size()));
    for (std::size_t i = 0; i < infos.size(); ++i)
        found.push_back(fromVersionInfo(infos[i], fileFound[i], packageVersions[i]));
    return found;
}

FoundVersion ReadFoundVersion(const QString &name, const QString &programFolder)
{
    VersionLookup lookup(librarysearch::currentPlaces(programFolder), packagedb::systemFolder());
    return lookup.ReadFoundVersions({name}).front();
}
