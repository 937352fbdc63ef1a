// SPDX-License-Identifier: GPL-3.0-or-later
#include "liststore.h"
#include "testsupport.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::writeFile;

class TestListStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void listsAreReadOnceAndShared();
    void aListChangedOnDiskIsReadAgain();
    void listsOfTheirOwnGetModelsOfTheirOwn();
    void aWrittenListShowsWhereItIsShared();
    void longListsTellHowFarTheyAre();

private:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

void TestListStore::init()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(path("weap.dat"), "1,\"Fists\"\r\n2,\"Bryar\"\r\n"));
    QVERIFY(writeFile(path("invnumcount.dat"), "122,\"Goggles\"\r\n"));
    QVERIFY(writeFile(path("invmaxval.dat"), "60,\"Health\"\r\n"));
}

void TestListStore::listsAreReadOnceAndShared()
{
    ListStore store(m_dir.path());
    const ListLoad a = store.load(DocState::kBlank, QString());
    const ListLoad b = store.load(DocState::kBlank, QString());
    QVERIFY(a.problems.isEmpty());
    QCOMPARE(a.lists.weapPath, QDir::toNativeSeparators(path("weap.dat")));
    // The same entries, not a second read of them.
    QCOMPARE(a.lists.weapons.constData(), b.lists.weapons.constData());

    const ChoiceModels first = store.models(a.lists);
    const ChoiceModels second = store.models(b.lists);
    QVERIFY(first.shared);
    QCOMPARE(first.weapons, second.weapons);
    QCOMPARE(first.items, second.items);
    QCOMPARE(first.maxValues, second.maxValues);
    QCOMPARE(first.ranks, second.ranks);
    QCOMPARE(first.items->rowCount(), 3);
    QCOMPARE(first.items->item(2)->text(), QStringLiteral("Goggles"));
    QCOMPARE(first.items->item(2)->data(ChoiceModels::kCodeRole).toInt(), 122);

    // Models live while a window shows them.
    const QStandardItemModel *gone = first.weapons.get();
    {
        ChoiceModels dropped = first;
        Q_UNUSED(dropped);
    }
    QCOMPARE(store.models(a.lists).weapons.get(), gone);
}

void TestListStore::aListChangedOnDiskIsReadAgain()
{
    ListStore store(m_dir.path());
    const ListLoad before = store.load(DocState::kBlank, QString());
    const ChoiceModels shown = store.models(before.lists);
    QVERIFY(writeFile(path("weap.dat"), "1,\"Fists\"\r\n2,\"Bryar\"\r\n3,\"Rail Detonator\"\r\n"));
    const ListLoad after = store.load(DocState::kBlank, QString());
    QCOMPARE(after.lists.weapons.size(), 3);
    const ChoiceModels next = store.models(after.lists);
    QVERIFY(next.weapons != shown.weapons);
    QCOMPARE(next.weapons->rowCount(), 3);
    // A window over the list as it was keeps its models.
    QCOMPARE(shown.weapons->rowCount(), 2);
}

void TestListStore::listsOfTheirOwnGetModelsOfTheirOwn()
{
    ListStore store(m_dir.path());
    ClassLists renamed = store.load(DocState::kBlank, QString()).lists;
    const ChoiceModels shared = store.models(renamed);
    renamed.weapons[1].text = QStringLiteral("Blaster");
    const ChoiceModels own = store.models(renamed);
    QVERIFY(!own.shared);
    QCOMPARE(own.weapons->item(1)->text(), QStringLiteral("Blaster"));
    QCOMPARE(shared.weapons->item(1)->text(), QStringLiteral("Bryar"));
    // Lists that come from no file are never shared.
    QVERIFY(!store.models(testsupport::smallLists()).shared);
}

void TestListStore::aWrittenListShowsWhereItIsShared()
{
    ListStore store(m_dir.path());
    const ListLoad load = store.load(DocState::kBlank, QString());
    const ChoiceModels shown = store.models(load.lists);
    EntryList written = load.lists.weapons;
    written[1] = {QStringLiteral("Blaster"), 123};
    QVERIFY(gamelists::write(load.lists.weapPath, written).ok());
    store.weaponsWritten(load.lists.weapPath, written);
    QCOMPARE(shown.weapons->item(1)->text(), QStringLiteral("Blaster"));
    QCOMPARE(shown.items->item(1)->data(ChoiceModels::kCodeRole).toInt(), 123);
    QCOMPARE(shown.items->item(2)->text(), QStringLiteral("Goggles"));
    // The next class loads the list as written, over the same models.
    const ListLoad next = store.load(DocState::kBlank, QString());
    QCOMPARE(next.lists.weapons, written);
    QCOMPARE(store.models(next.lists).weapons, shown.weapons);
}

void TestListStore::longListsTellHowFarTheyAre()
{
    QByteArray bytes;
    const int n = 3 * gamelists::kProgressStep + 5;
    for (int i = 0; i < n; ++i)
        bytes += QByteArray::number(i) + ",\"Weapon " + QByteArray::number(i) + "\"\r\n";
    QVERIFY(writeFile(path("weap.dat"), bytes));
    ListStore store(m_dir.path());
    QList<qsizetype> told;
    QStringList files;
    const ListLoad load = store.load(DocState::kBlank, QString(),
                                     [&](const QString &file, qsizetype done, qsizetype total) {
                                         told << done;
                                         files << file;
                                         QCOMPARE(total, bytes.size());
                                     });
    QCOMPARE(load.lists.weapons.size(), n);
    QCOMPARE(told.size(), 3);
    QVERIFY(told[0] < told[1] && told[1] < told[2] && told[2] < bytes.size());
    QCOMPARE(files.first(), load.lists.weapPath);
    // Read once: the next load tells nothing.
    told.clear();
    store.load(DocState::kBlank, QString(), [&](const QString &, qsizetype done, qsizetype) { told << done; });
    QVERIFY(told.isEmpty());
}

QTEST_GUILESS_MAIN(TestListStore)
#include "tst_liststore.moc"
