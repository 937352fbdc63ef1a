// SPDX-License-Identifier: GPL-3.0-or-later
// Windows only: the system's version functions (GetFileVersionInfo, VerQueryValue) and the
// checker's own reader of version resources, used where there are none, give the same
// answer for every fixture.
#include "peimage.h"
#include "versionblock.h"
#include "versioninfo.h"

#include <QFile>
#include <QTest>

class tst_VersionSystem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void agree_data();
    void agree();
};

namespace {

// The own reader's version information of a file; nothing when it has none.
std::optional<QByteArray> ownBlock(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QByteArray> block = peimage::versionResource(f);
    if (!block || !versionblock::isVersionInfo(*block))
        return std::nullopt;
    return block;
}

// What a reader says about one value: "-" no version information, "?" none at that path,
// otherwise the text. The translation is shown as its bytes in hexadecimal, and the path
// "file version" stands for the file version the checker takes.
QString ownAnswer(const QString &file, const QString &path)
{
    const std::optional<QByteArray> block = ownBlock(file);
    if (!block)
        return QStringLiteral("-");
    if (path == QLatin1String(versioninfo::kTranslationPath))
        return QString::fromLatin1(versionblock::queryBytes(*block, path).value_or(QByteArray()).toHex());
    if (path == QLatin1String("file version")) {
        // The checker's order of tables, each read with the own reader.
        const QStringList paths =
            versioninfo::fileVersionPaths(versionblock::queryBytes(*block, QString::fromLatin1(versioninfo::kTranslationPath))
                                              .value_or(QByteArray()));
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const versionblock::Query q = versionblock::queryText(*block, paths[i]);
            if (q.status == versionblock::Query::Found)
                return q.text;
            if (i == 0 && q.status == versionblock::Query::Damaged)
                return QStringLiteral("?");
        }
        return QStringLiteral("?");
    }
    const versionblock::Query q = versionblock::queryText(*block, path);
    return q.status == versionblock::Query::Found ? q.text : QStringLiteral("?");
}

QString systemAnswer(const QString &file, const QString &path)
{
    const std::optional<versioninfo::VersionInfo> info = versioninfo::fileVersionInfo(file, QString());
    if (!info)
        return QStringLiteral("-");
    if (path == QLatin1String(versioninfo::kTranslationPath))
        return QString::fromLatin1(versioninfo::translation(*info).toHex());
    const versioninfo::Value v = path == QLatin1String("file version") ? versioninfo::fileVersion(*info)
                                                                       : versioninfo::queryValue(*info, path);
    return v.status == versioninfo::Value::Found ? v.text : QStringLiteral("?");
}

} // namespace

void tst_VersionSystem::agree_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("path");
    if (!VERSION_FIXTURES_BUILT)
        QSKIP("the mingw-w64 binutils were not installed, so no PE fixtures were built");
    const char *names[] = {"us1252", "unicodeonly", "bothtables", "lowercase", "emptyvalue", "letter",
                           "commas", "noversionstring", "stringsonly", "languages", "neutral", "german",
                           "translation", "unicodefallback", "notranslated", "noresources"};
    const char *paths[] = {versioninfo::kFileVersionPath, "\\StringFileInfo\\040904B0\\FileVersion",
                           "\\StringFileInfo\\040904e4\\fileversion", "\\StringFileInfo\\040704E4\\FileVersion",
                           "\\StringFileInfo\\040904E4\\ProductName", "\\StringFileInfo\\000004E4\\FileVersion",
                           "\\StringFileInfo\\040704B0\\FileVersion", "\\StringFileInfo\\040C04E4\\ProductVersion",
                           versioninfo::kTranslationPath, "file version"};
    for (const char *bits : {"64", "32"})
        for (const char *name : names)
            for (const char *path : paths)
                QTest::addRow("%s-%s %s", name, bits, path)
                    << QStringLiteral(VERSION_FIXTURE_DIR "/%1-%2.dll").arg(QLatin1String(name), QLatin1String(bits))
                    << QString::fromLatin1(path);
}

void tst_VersionSystem::agree()
{
    QFETCH(QString, file);
    QFETCH(QString, path);
    QVERIFY(QFile::exists(file));
    QCOMPARE(systemAnswer(file, path), ownAnswer(file, path));
}

QTEST_GUILESS_MAIN(tst_VersionSystem)
#include "tst_versionsystem.moc"
