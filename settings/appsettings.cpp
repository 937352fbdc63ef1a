// SPDX-License-Identifier: GPL-3.0-or-later
#include "appsettings.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace appsettings {

namespace {

const QString kName = QStringLiteral("Name");
const QString kEmail = QStringLiteral("Email");
const QString kWebsite = QStringLiteral("Website");
const QString kOpenDir = QStringLiteral("DefOpenDir");
const QString kSaveDir = QStringLiteral("DefSaveDir");
const QString kExtDir = QStringLiteral("DefExtDir");

} // namespace

QString commandLineText(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString defaultFolder(const QString &programDir, const QString &documents)
{
    // Asked of the file system itself: permission bits do not tell (Windows keeps its
    // rights elsewhere, and a read-only mount ignores them).
    QTemporaryFile probe(QDir(programDir).filePath(QStringLiteral(".quorlan-write-XXXXXX")));
    if (!programDir.isEmpty() && probe.open())
        return programDir;
    return QDir::toNativeSeparators(documents);
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return QDir::toNativeSeparators(documents);
    return QDir::toNativeSeparators(QDir::homePath());
}

ModuleValues readModuleValues(const SettingsStore &store, const QString &programDir)
{
    ModuleValues v;
    v.AuthInfoName = store.read(kAuthInfo, kName);
    v.AuthInfoEmail = store.read(kAuthInfo, kEmail);
    v.AuthInfoWebsite = store.read(kAuthInfo, kWebsite);
    v.DefOpenDir = store.read(kDefaults, kOpenDir, programDir);
    v.DefSaveDir = store.read(kDefaults, kSaveDir, programDir);
    v.DefExtDir = store.read(kDefaults, kExtDir, programDir);
    return v;
}

void writeModuleValues(SettingsStore &store, const ModuleValues &v)
{
    // One person's details: another run's name is never kept beside this run's address.
    store.writeGroup(kAuthInfo, {{kName, v.AuthInfoName}, {kEmail, v.AuthInfoEmail}, {kWebsite, v.AuthInfoWebsite}});
    store.write(kDefaults, kOpenDir, v.DefOpenDir);
    store.write(kDefaults, kSaveDir, v.DefSaveDir);
    store.write(kDefaults, kExtDir, v.DefExtDir);
}

bool authorInfoMissing(const ModuleValues &v)
{
    return v.AuthInfoName.isEmpty() || v.AuthInfoEmail.isEmpty();
}

} // namespace appsettings
