// SPDX-License-Identifier: GPL-3.0-or-later
// Input from other players and from damaged disks: nothing crashes, hangs or loses a byte,
// and what cannot be read is named with its line.
#include "classfile.h"
#include "gamelists.h"
#include "testsupport.h"

#include <QBuffer>
#include <QTest>

using namespace testsupport;

namespace {

QList<QByteArray> exampleLines()
{
    DocState d;
    d.dtCreated = d.dtMod = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
    QList<QByteArray> lines = mdlSaveQNF::classFileBytes(ClassRecord(), d, us()).split('\n');
    lines.removeLast();
    for (QByteArray &l : lines)
        l.chop(1);
    return lines;
}

Result<mdlOpenQNF::ClassFile> readBytes(const QByteArray &bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return mdlOpenQNF::readClassFile(buf, "x.qnf", "x.qnf", {10, 20, 5}, us());
}

} // namespace

class TestHostile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classFileKeepsEveryByteOfItsTexts();
    void classFileWithHugeLines();
    void listFiles();
};

void TestHostile::classFileKeepsEveryByteOfItsTexts()
{
    QList<QByteArray> lines = exampleLines();
    QByteArray odd;
    for (int b = 1; b < 256; ++b)
        if (b != '\r')
            odd += char(b);
    lines[2] = odd;                           // author name: every byte but CR
    lines[13] = QByteArray("nul\0inside", 10); // class name with a NUL byte
    lines[18] = "\x01\x02\x7f\x80\xff";        // a count of control and high bytes
    const QByteArray file = crlf(lines);
    auto read = readBytes(file);
    QVERIFY2(read.ok(), problemText(read).constData());
    QCOMPARE(read->rec.txtClsName.size(), 10);
    DocState doc = read->doc;
    QCOMPARE(mdlSaveQNF::classFileBytes(read->rec, doc, us()), file);
}

void TestHostile::classFileWithHugeLines()
{
    QList<QByteArray> lines = exampleLines();
    lines[10] = QByteArray(1024 * 1024, 'x'); // 1 MB description: read whole
    auto big = readBytes(crlf(lines));
    QVERIFY2(big.ok(), problemText(big).constData());
    QCOMPARE(big->rec.txtClsDesc[0].size(), 1024 * 1024);

    lines[10] = QByteArray(5 * 1024 * 1024, 'y'); // past any sane line: refused at that line
    auto huge = readBytes(crlf(lines));
    QVERIFY(!huge.ok());
    QCOMPARE(huge.problem().line, 11);

    // A single line of 8 MB without any line end at all.
    auto endless = readBytes(QByteArray(8 * 1024 * 1024, 'z'));
    QVERIFY(!endless.ok());
    QCOMPARE(endless.problem().line, 1);
}

void TestHostile::listFiles()
{
    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += gamelists::recordLine(i, QStringLiteral("Item %1").arg(i));
    const auto read = gamelists::parse(many, "weap.dat");
    QVERIFY(!read.problem);
    QCOMPARE(read.entries.size(), 10000);
    QCOMPARE(read.entries.last(), (ListEntry{"Item 9999", 9999}));

    const struct {
        QByteArray data;
        int line;
    } bad[] = {{"2147483648,\"Big\"\r\n", 1},
               {"-2147483649,\"Small\"\r\n", 1},
               {"1,\"A\"\r\n2,\"", 2},
               {"\"", 1},
               {QByteArray("1,\"A\"\r\n\0,\"B\"\r\n", 15), 2},
               {QByteArray(1024 * 1024, '9') + ",\"Long\"\r\n", 1}};
    for (const auto &b : bad) {
        const auto r = gamelists::parse(b.data, "weap.dat");
        QVERIFY2(r.problem, b.data.left(30).constData());
        QCOMPARE(r.problem->line, b.line);
        QCOMPARE(r.problem->file, QStringLiteral("weap.dat"));
    }
}

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
