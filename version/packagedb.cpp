// SPDX-License-Identifier: GPL-3.0-or-later
#include "packagedb.h"

#include "regularfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace packagedb {

namespace {

// Far above any real file list (the largest packages list a few megabytes)
// and any real status file (tens of megabytes); a larger file is no part of
// a sound database and is not read.
constexpr qint64 kMaxListSize = 64 * 1024 * 1024;
constexpr qint64 kMaxStatusSize = 512 * 1024 * 1024;

// Calls line(text) for each line of a file (without its LF), until line
// returns false. Reads in pieces, so a large file costs no more memory than
// a small one.
template <typename F>
void forEachLine(QFile &file, F &&line)
{
    constexpr qint64 kPiece = 256 * 1024;
    std::string pending;
    QByteArray piece;
    for (;;) {
        piece = file.read(kPiece);
        if (piece.isEmpty())
            break;
        std::string_view rest(piece.constData(), std::size_t(piece.size()));
        while (!rest.empty()) {
            const std::size_t lf = rest.find('\n');
            if (lf == std::string_view::npos) {
                pending.append(rest);
                break;
            }
            bool more;
            if (pending.empty()) {
                more = line(rest.substr(0, lf));
            } else {
                pending.append(rest.substr(0, lf));
                more = line(std::string_view(pending));
                pending.clear();
            }
            if (!more)
                return;
            rest.remove_prefix(lf + 1);
        }
    }
    if (!pending.empty())
        line(std::string_view(pending));
}

// The other half of a merged /usr: /lib/x and /usr/lib/x.
QString mergedUsrTwin(const QString &path)
{
    static const char *const kMerged[] = {"bin", "sbin", "lib", "lib32", "lib64", "libx32", "libo32"};
    for (const char *dir : kMerged) {
        const QString top = QLatin1Char('/') + QLatin1String(dir) + QLatin1Char('/');
        const QString usr = QStringLiteral("/usr") + top;
        if (path.startsWith(usr))
            return path.mid(4);
        if (path.startsWith(top))
            return QStringLiteral("/usr") + path;
    }
    return QString();
}

bool installedStatus(std::string_view status)
{
    // "want flag status": the files of a package are there unless it is
    // gone or only its configuration files are left.
    const std::size_t last = status.rfind(' ');
    const std::string_view state = last == std::string_view::npos ? status : status.substr(last + 1);
    return state != "not-installed" && state != "config-files";
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool field(std::string_view line, std::string_view name, std::string_view &value)
{
    if (line.size() <= name.size() || line.compare(0, name.size(), name) != 0 || line[name.size()] != ':')
        return false;
    value = trimmed(line.substr(name.size() + 1));
    return true;
}

} // namespace

QString systemFolder()
{
#ifdef Q_OS_WIN
    return QString();
#else
    const QString given = qEnvironmentVariable("DPKG_ADMINDIR");
    return given.isEmpty() ? QStringLiteral("/var/lib/dpkg") : given;
#endif
}

QString upstreamVersion(QStringView debianVersion)
{
    QString v = debianVersion.trimmed().toString();
    static const QRegularExpression epoch(QStringLiteral("^[0-9]+:"));
    v.remove(epoch);
    if (const qsizetype dash = v.lastIndexOf(u'-'); dash > 0)
        v.truncate(dash);
    // After "+" comes what others added to the release (+dfsg, +deb12u1, +b1);
    // "~" marks a distribution's build (~deb12u1, ~bpo12) or a repacked source,
    // but also a pre-release (2.0~rc1), which stays.
    if (const qsizetype plus = v.indexOf(u'+'); plus >= 0)
        v.truncate(plus);
    static const QRegularExpression distribution(QStringLiteral("~(deb|bpo|ubuntu|dfsg|ds|repack).*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    v.remove(distribution);
    static const QRegularExpression repacked(QStringLiteral("[.~](dfsg|ds|repack)[0-9]*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    v.remove(repacked);
    return v;
}

QStringList databaseNames(const QString &foundPath)
{
    QStringList names;
    const auto add = [&names](const QString &path) {
        if (!path.isEmpty() && !names.contains(path))
            names.append(path);
    };
    add(QFileInfo(foundPath).canonicalFilePath());
    add(QDir::cleanPath(QFileInfo(foundPath).absoluteFilePath()));
    return names;
}

std::vector<std::optional<QString>> ownerVersions(const QString &databaseFolder,
                                                  const std::vector<QStringList> &files)
{
    std::vector<std::optional<QString>> versions(files.size());
    if (databaseFolder.isEmpty())
        return versions;

    // Every name looked for, as the lists spell it (the file system's bytes).
    struct Wanted {
        std::size_t file;
        int rank;
    };
    std::deque<std::string> spelled;
    std::unordered_map<std::string_view, std::vector<Wanted>> wanted;
    std::size_t shortest = SIZE_MAX, longest = 0;
    std::vector<int> bestRank(files.size(), INT_MAX);
    std::vector<std::string> owner(files.size());
    std::size_t unsettled = 0; // files whose best name has no owner yet
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (files[f].isEmpty())
            continue;
        ++unsettled;
        for (int rank = 0; rank < int(files[f].size()); ++rank) {
            // A list may spell a path in either half of a merged /usr.
            for (const QString &name : {files[f][rank], mergedUsrTwin(files[f][rank])}) {
                if (name.isEmpty())
                    continue;
                const QByteArray bytes = QFile::encodeName(name);
                spelled.emplace_back(bytes.constData(), std::size_t(bytes.size()));
                wanted[spelled.back()].push_back({f, rank});
                shortest = std::min(shortest, spelled.back().size());
                longest = std::max(longest, spelled.back().size());
            }
        }
    }
    if (unsettled == 0)
        return versions;

    // The file lists: info/<package>.list or info/<package>:<arch>.list, one
    // path a line.
    const QString infoFolder = QDir(databaseFolder).filePath(QStringLiteral("info"));
    QStringList lists;
    {
        QDirIterator it(infoFolder, {QStringLiteral("*.list")}, QDir::Files | QDir::System | QDir::Hidden);
        while (it.hasNext()) {
            it.next();
            lists.append(it.fileName());
        }
    }
    lists.sort();
    for (const QString &listName : std::as_const(lists)) {
        if (unsettled == 0)
            break;
        QFile list;
        if (regularfile::open(list, QDir(infoFolder).filePath(listName), kMaxListSize).status !=
            regularfile::Opened::Open)
            continue;
        const QByteArray package = QFile::encodeName(listName.chopped(5));
        forEachLine(list, [&](std::string_view line) {
            if (line.size() < shortest || line.size() > longest)
                return true;
            const auto hit = wanted.find(line);
            if (hit == wanted.end())
                return true;
            for (const Wanted &w : hit->second) {
                if (w.rank < bestRank[w.file]) {
                    if (bestRank[w.file] != 0 && w.rank == 0)
                        --unsettled;
                    bestRank[w.file] = w.rank;
                    owner[w.file].assign(package.constData(), std::size_t(package.size()));
                }
            }
            return unsettled > 0;
        });
    }

    // The owners' versions, from the status file: one paragraph a package.
    std::unordered_set<std::string_view> owners;
    for (const std::string &o : owner)
        if (!o.empty())
            owners.insert(o);
    if (owners.empty())
        return versions;
    std::unordered_map<std::string, std::string> ownerVersion;
    QFile status;
    if (regularfile::open(status, QDir(databaseFolder).filePath(QStringLiteral("status")), kMaxStatusSize).status ==
        regularfile::Opened::Open) {
        std::string package, architecture, version;
        bool installed = false;
        const auto endParagraph = [&]() {
            if (!package.empty() && installed && !version.empty()) {
                // A package of several architectures lists its files as
                // <package>:<arch>; one of a single architecture as <package>.
                for (const std::string &key : {package + ':' + architecture, package})
                    if (owners.count(key) && !ownerVersion.count(key))
                        ownerVersion.emplace(key, version);
            }
            package.clear();
            architecture.clear();
            version.clear();
            installed = false;
            return ownerVersion.size() < owners.size();
        };
        forEachLine(status, [&](std::string_view line) {
            std::string_view value;
            if (trimmed(line).empty())
                return endParagraph();
            if (field(line, "Package", value))
                package.assign(value);
            else if (field(line, "Architecture", value))
                architecture.assign(value);
            else if (field(line, "Version", value))
                version.assign(value);
            else if (field(line, "Status", value))
                installed = installedStatus(value);
            return true;
        });
        endParagraph();
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (owner[f].empty())
            continue;
        const auto v = ownerVersion.find(owner[f]);
        if (v == ownerVersion.end())
            continue;
        const QString upstream = upstreamVersion(QString::fromUtf8(v->second.data(), qsizetype(v->second.size())));
        if (!upstream.isEmpty())
            versions[f] = upstream;
    }
    return versions;
}

} // namespace packagedb
