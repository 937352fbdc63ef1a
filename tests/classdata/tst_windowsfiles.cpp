// SPDX-License-Identifier: GPL-3.0-or-later
// Files on Windows: what a write keeps of the file it replaces, the names Windows reserves
// for devices, and paths longer than MAX_PATH. Built and run in the Windows build only.
#include "classfile.h"
#include "savefile.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace testsupport;

namespace {

DWORD attributesOf(const QString &path)
{
    return ::GetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()));
}

bool setAttributes(const QString &path, DWORD attributes)
{
    return ::SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                attributes);
}

} // namespace

class TestWindowsFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void replacedFileKeepsItsAttributes_data();
    void replacedFileKeepsItsAttributes();
    void reservedNamesAreRefusedByName_data();
    void reservedNamesAreRefusedByName();
    void pathsLongerThanMaxPath();

private:
    QTemporaryDir m_dir;
};

void TestWindowsFiles::replacedFileKeepsItsAttributes_data()
{
    QTest::addColumn<quint32>("before");
    QTest::newRow("hidden") << quint32(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    QTest::newRow("system") << quint32(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM);
    QTest::newRow("hidden and system") << quint32(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    QTest::newRow("archive") << quint32(FILE_ATTRIBUTE_ARCHIVE);
}

void TestWindowsFiles::replacedFileKeepsItsAttributes()
{
    QFETCH(quint32, before);
    const QString path = m_dir.filePath(QStringLiteral("sniper.per"));
    QVERIFY(savefile::write(path, "old").ok());
    QVERIFY(setAttributes(path, before));
    QCOMPARE(attributesOf(path) & 0xFF, DWORD(before));
    const Status s = savefile::write(path, "new");
    QVERIFY2(s.ok(), problemText(s).constData());
    QCOMPARE(readFile(path), QByteArray("new"));
    constexpr DWORD shown = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    QCOMPARE(attributesOf(path) & shown, DWORD(before) & shown);
    // A new file is a plain one.
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.per"));
    QVERIFY(savefile::write(fresh, "x").ok());
    QCOMPARE(attributesOf(fresh) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), DWORD(0));
}

void TestWindowsFiles::reservedNamesAreRefusedByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said"); // empty: an ordinary file
    const QString device = QStringLiteral("is reserved by Windows for a device");
    for (const char *n : {"CON", "con.qnf", "NUL.per", "Aux", "PRN.txt", "COM1", "LPT1", "lpt9.qnf", "CON .txt",
                          "nul.", "CON.tar.gz", "CONOUT$", "conin$.qnf"})
        QTest::newRow(n) << QString::fromLatin1(n) << device;
    QTest::newRow("COM superscript one") << QStringLiteral("COM\u00B9.qnf") << device;
    QTest::newRow("LPT superscript three") << QStringLiteral("LPT\u00B3") << device;
    const QString dropped = QStringLiteral("Windows drops the dots and blanks at the end of a file name");
    QTest::newRow("trailing dot") << QStringLiteral("sniper.qnf.") << dropped;
    QTest::newRow("trailing blank") << QStringLiteral("sniper.qnf ") << dropped;
    for (const char *n : {"COM0.qnf", "COM10.qnf", "LPT.qnf", "CONSOLE.qnf", "xCON.qnf", "NUL_1.qnf", "my CON.qnf",
                          ".CON"})
        QTest::newRow(n) << QString::fromLatin1(n) << QString();
}

void TestWindowsFiles::reservedNamesAreRefusedByName()
{
    QFETCH(QString, name);
    QFETCH(QString, said);
    // Also in a folder of its own, and through the class file writer and reader.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
    const QString path = m_dir.filePath(QStringLiteral("sub/") + name);
    const Status written = savefile::write(path, "bytes");
    const auto why = savefile::openToRead(path, {1024, "a class file"});
    const auto opened = mdlOpenQNF::openClassFile(path, name, classfile::ChoiceSizes{20, 30, 8});
    if (said.isEmpty()) {
        QVERIFY2(written.ok(), problemText(written).constData());
        QCOMPARE(readFile(path), QByteArray("bytes"));
        return;
    }
    QVERIFY(!written.ok());
    QVERIFY2(written.problem().reason.contains(said), qPrintable(written.problem().reason));
    QVERIFY2(written.problem().reason.contains(QDir::toNativeSeparators(path)), qPrintable(written.problem().reason));
    QVERIFY(!why.ok() && why.problem().reason.contains(said));
    QVERIFY(!opened.ok());
    QVERIFY2(opened.problem().reason.contains(said), qPrintable(opened.problem().reason));
    // Nothing was written anywhere: no file beside it and none of another name.
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("sub"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// A path of 300 characters: written, replaced and read, as a class file too.
void TestWindowsFiles::pathsLongerThanMaxPath()
{
    QString folder = m_dir.path();
    while (folder.size() < 250)
        folder += QStringLiteral("/long-folder-%1").arg(folder.size());
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + QString(300 - folder.size() - 5, QLatin1Char('c')) + QStringLiteral(".qnf");
    QCOMPARE(QDir::toNativeSeparators(path).size(), 300);
    ClassRecord r;
    r.txtClsName = QStringLiteral("Long");
    DocState d;
    d.dtCreated = d.dtMod = QDateTime(QDate(2026, 12, 20), QTime(18, 42, 7));
    for (int round = 0; round < 2; ++round) {
        const Status s = mdlSaveQNF::saveClassFile(QDir::toNativeSeparators(path), r, d);
        QVERIFY2(s.ok(), problemText(s).constData());
    }
    const auto back = mdlOpenQNF::openClassFile(QDir::toNativeSeparators(path), QStringLiteral("long.qnf"),
                                                classfile::ChoiceSizes{20, 30, 8});
    QVERIFY2(back.ok(), problemText(back).constData());
    QCOMPARE(back->rec.txtClsName, QStringLiteral("Long"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
}

QTEST_GUILESS_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
