// SPDX-License-Identifier: GPL-3.0-or-later
// The count rule of an inventory pair, the one place it is tested branch by branch; the
// document, the class window and the readers only show that they apply it.
#include "countrule.h"
#include "testsupport.h"

#include <QTest>

using namespace testsupport;

class TestCountRule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countRule_data();
    void countRule();
};

void TestCountRule::countRule_data()
{
    QTest::addColumn<int>("code"); // -1: nothing selected
    QTest::addColumn<QString>("count"); // "keep": the count as typed
    QTest::newRow("122 simply had") << 122 << "1";
    QTest::newRow("121") << 121 << "1";
    QTest::newRow("124 counted") << 124 << "keep";
    QTest::newRow("137") << 137 << "1";
    QTest::newRow("134") << 134 << "keep";
    QTest::newRow("0 no count") << 0 << "";
    QTest::newRow("11 ammunition") << 11 << "keep";
    QTest::newRow("none selected") << -1 << "keep";
}

void TestCountRule::countRule()
{
    QFETCH(int, code);
    QFETCH(QString, count);
    const auto forced = countrule::forcedCount(code < 0 ? std::nullopt : std::optional<qint32>(code));
    if (count == "keep")
        QVERIFY(!forced.has_value());
    else
        QCOMPARE(forced.value_or("<none>"), count);

    // The same rule over a whole record, as reading a file applies it.
    ClassLists lists = smallLists();
    EntryList items = lists.items();
    items[1].code = code < 0 ? 999 : code;
    ClassRecord r;
    r.cmbItem[4] = code < 0 ? -1 : 1;
    r.txtNum[4] = QStringLiteral("25");
    countrule::applyToRecord(r, items);
    QCOMPARE(r.txtNum[4], count == "keep" ? QStringLiteral("25") : count);
}

QTEST_GUILESS_MAIN(TestCountRule)
#include "tst_countrule.moc"
