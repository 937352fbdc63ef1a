// SPDX-License-Identifier: GPL-3.0-or-later
#include "classdocument.h"

#include "classfile.h"
#include "perexport.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

ClassLists testLists()
{
    return testsupport::ruleLists();
}
using namespace testsupport::ruleitems;
const QDateTime kThen(QDate(2026, 3, 1), QTime(9, 30));
const QDateTime kNow(QDate(2026, 12, 24), QTime(18, 0));
const AuthorInfo kMara{QStringLiteral("Mara"), QStringLiteral("mara@example.org"), QString()};
const AuthorInfo kJan{QStringLiteral("Jan Ors"), QStringLiteral("jan@example.org"), QString()};

// Every signal of a document, in order, as text.
class Recorder : public QObject {
public:
    explicit Recorder(ClassDocument &doc)
    {
        connect(&doc, &ClassDocument::changed, this, [this](FieldRef ref) {
            log << QStringLiteral("changed ") + fields::objectName(ref);
        });
        connect(&doc, &ClassDocument::modifiedChanged, this,
                [this](bool on) { log << QStringLiteral("modified %1").arg(int(on)); });
        connect(&doc, &ClassDocument::fileChanged, this, [this] { log << QStringLiteral("file"); });
        connect(&doc, &ClassDocument::stateChanged, this, [this] { log << QStringLiteral("state"); });
        connect(&doc, &ClassDocument::weapListNameChanged, this,
                [this](const QString &name) { log << QStringLiteral("list ") + name; });
        connect(&doc, &ClassDocument::weaponEntryChanged, this,
                [this](int at) { log << QStringLiteral("weapon %1").arg(at); });
    }
    QStringList take() { return std::exchange(log, {}); }
    QStringList log;
};

} // namespace

class TestClassDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signalsNameWhatChanged();
    void countRule_data();
    void countRule();
    void setRecordMarksAsTypingDoes();
    void stateSignals();
    void weaponRenameKeepsPositions();
    void readFromFile();
    void saveTakesTheStateOnceWritten();
    void exportProblemsFollowTheRecord();
    void checksFollowLongTexts();
};

void TestClassDocument::signalsNameWhatChanged()
{
    ClassDocument doc(testLists());
    Recorder rec(doc);
    doc.setText({Field::txtClsDesc, 2}, QStringLiteral("line"));
    QCOMPARE(rec.take(), (QStringList{"modified 1", "changed txtClsDesc_2"}));
    QCOMPARE(doc.record().txtClsDesc[2], QStringLiteral("line"));
    // The same text again, or another text once modified: nothing new but the field.
    doc.setText({Field::txtClsDesc, 2}, QStringLiteral("line"));
    QCOMPARE(rec.take(), QStringList());
    doc.setText({Field::txtParam22}, QStringLiteral("5"));
    QCOMPARE(rec.take(), QStringList{"changed txtParam22"});

    // A choice never marks the class modified; a position outside its list is none.
    doc.setModified(false);
    QCOMPARE(rec.take(), QStringList{"modified 0"});
    doc.setChoice({Field::cmbFPVal, 17}, 4);
    QCOMPARE(rec.take(), QStringList{"changed cmbFPVal_17"});
    doc.setChoice({Field::cmbFPVal, 17}, 5);
    QCOMPARE(rec.take(), QStringList{"changed cmbFPVal_17"});
    QCOMPARE(doc.record().cmbFPVal[17], -1);
    doc.setChoice({Field::cmbInv, 0}, 2); // the maximum values have two entries
    doc.setChoice({Field::cmbDefWeap}, 3);
    QCOMPARE(rec.take(), QStringList());
    doc.setChoice({Field::cmbItem, 9}, kCells);
    QCOMPARE(rec.take(), QStringList{"changed cmbItem_9"});
    QVERIFY(!doc.isModified());
}

// The rule's branches are its own test's (tst_countrule): here, that the document applies
// it to the count of the item chosen, and what it signals.
void TestClassDocument::countRule_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("held");
    QTest::newRow("a count forced") << kGoggles << QStringLiteral("1");
    QTest::newRow("a count kept") << kCells << QStringLiteral("5");
}

void TestClassDocument::countRule()
{
    QFETCH(int, item);
    QFETCH(QString, held);
    ClassDocument doc(testLists());
    doc.setChoice({Field::cmbItem, 4}, item);
    Recorder rec(doc);
    doc.setText({Field::txtNum, 4}, QStringLiteral("5"));
    QCOMPARE(doc.record().txtNum[4], held);
    QCOMPARE(doc.record().txtNum[3], QString());
    // Asked for a change, also where the rule kept the old count: modified, and the field
    // is named so that a view showing "5" goes back.
    QCOMPARE(rec.take(), (QStringList{"modified 1", "changed txtNum_4"}));
}

void TestClassDocument::setRecordMarksAsTypingDoes()
{
    ClassDocument doc(testLists());
    ClassRecord choices;
    choices.cmbDefWeap = 1;
    choices.cmbItem[2] = kGoggles;
    choices.cmbFPVal[5] = 4;
    {
        Recorder rec(doc);
        doc.setRecord(choices);
        QCOMPARE(rec.take(), (QStringList{"changed cmbDefWeap", "changed cmbItem_2", "changed cmbFPVal_5"}));
        QVERIFY(!doc.isModified());
    }

    // The item before its count: the count read is held to the rule.
    ClassRecord r = choices;
    r.txtNum[2] = QStringLiteral("7");
    r.txtParam120 = QStringLiteral("50");
    r.cmbInv[0] = 7;
    Recorder rec(doc);
    doc.setRecord(r);
    QCOMPARE(rec.take(), (QStringList{"modified 1", "changed txtNum_2", "changed txtParam120"}));
    QCOMPARE(doc.record().txtNum[2], QStringLiteral("1"));
    QCOMPARE(doc.record().cmbInv[0], -1);
}

void TestClassDocument::stateSignals()
{
    ClassDocument doc(testLists());
    Recorder rec(doc);
    DocState s;
    s.strFile = QStringLiteral("/c/sniper.qnf");
    s.strFileTitle = QStringLiteral("sniper.qnf");
    doc.setState(s);
    QCOMPARE(rec.take(), QStringList{"file"});
    doc.setState(s);
    QCOMPARE(rec.take(), QStringList());
    s.AuthName = QStringLiteral("Kyle");
    s.bMod = true;
    doc.setState(s);
    QCOMPARE(rec.take(), (QStringList{"state", "modified 1"}));
    QCOMPARE(doc.state(), s);
    doc.setWeapListName(QStringLiteral("weap_sniper.dat"));
    doc.setWeapListName(QStringLiteral("weap_sniper.dat"));
    QCOMPARE(rec.take(), QStringList{"list weap_sniper.dat"});
}

void TestClassDocument::weaponRenameKeepsPositions()
{
    ClassDocument doc(testLists());
    doc.setChoice({Field::cmbParam39}, 1);
    Recorder rec(doc);
    const ListEntry renamed{QStringLiteral("Blaster"), 123};
    doc.setWeaponEntry(1, renamed);
    doc.setWeaponEntry(1, renamed);
    doc.setWeaponEntry(3, renamed); // past the weapons
    QCOMPARE(rec.take(), QStringList{"weapon 1"});
    QCOMPARE(doc.lists().weapons[1], renamed);
    QCOMPARE(doc.record().cmbParam39, 1);
    QVERIFY(!doc.isModified());

    // A whole list replaced: the list first, then each entry renamed, then its name.
    connect(&doc, &ClassDocument::weaponsChanged, &rec, [&rec] { rec.log << QStringLiteral("weapons"); });
    EntryList written = doc.lists().weapons;
    written[0] = {QStringLiteral("Punch"), 122};
    doc.setWeaponList(QStringLiteral("weap_c.dat"), QStringLiteral("/c/weap_c.dat"), written);
    QCOMPARE(rec.take(), (QStringList{"weapons", "weapon 0", "list weap_c.dat"}));
    QCOMPARE(doc.lists().weapPath, QStringLiteral("/c/weap_c.dat"));
    doc.setWeaponList(QStringLiteral("weap_c.dat"), QStringLiteral("/c/weap_c.dat"), written);
    QCOMPARE(rec.take(), QStringList());
    QCOMPARE(doc.record().cmbParam39, 1);
}

void TestClassDocument::readFromFile()
{
    QTemporaryDir dir;
    using Source = ClassDocument::Source;
    ClassRecord r;
    r.txtClsName = QStringLiteral("Sniper");
    r.cmbItem[0] = kCells;
    r.txtNum[0] = QStringLiteral("5");
    const QString p = dir.filePath(QStringLiteral("sniper.qnf"));
    const DocState written = savedState(newClassState(kMara, kThen), p, QStringLiteral("sniper.qnf"), kMara, kThen);
    QVERIFY(testsupport::writeFile(p, mdlSaveQNF::classFileBytes(r, written)));

    // A class file read is that file's class, not modified.
    ClassDocument::ReadNotes notes;
    auto read = ClassDocument::read(Source::ClassFile, p, QStringLiteral("sniper.qnf"), {testLists(), {}}, &notes);
    QVERIFY(read);
    const ClassDocument &doc = **read;
    QCOMPARE(doc.record(), r);
    QVERIFY(!doc.isModified());
    QCOMPARE(doc.state().strFile, p);
    QCOMPARE(doc.state().strFileTitle, QStringLiteral("sniper.qnf"));
    QCOMPARE(doc.state().AuthName, QStringLiteral("Mara"));
    QCOMPARE(doc.state().dtMod, kThen);
    QVERIFY(notes.lines.isEmpty());

    // The count rule changing a count as it is read: the class differs from its file.
    r.cmbItem[0] = kGoggles;
    QVERIFY(testsupport::writeFile(p, mdlSaveQNF::classFileBytes(r, written)));
    read = ClassDocument::read(Source::ClassFile, p, QStringLiteral("sniper.qnf"), {testLists(), {}});
    QVERIFY(read);
    QCOMPARE((*read)->record().txtNum[0], QStringLiteral("1"));
    QVERIFY((*read)->isModified());

    // A personality file is a new class without a file, not saved anywhere: modified.
    const QString per = dir.filePath(QStringLiteral("sniper.per"));
    const ClassLists lists = testLists();
    QVERIFY(testsupport::writeFile(per, perexport::fileText({r, written, lists}, kNow)));
    read = ClassDocument::read(Source::PersonalityFile, per, QString(), {testLists(), {}});
    QVERIFY(read);
    QCOMPARE((*read)->record().txtClsName, QStringLiteral("Sniper"));
    QVERIFY((*read)->state().neverSaved());
    QCOMPARE((*read)->state().strFileTitle, QString());
    QVERIFY((*read)->isModified());

    // A file that cannot be read gives its problem and no document.
    read = ClassDocument::read(Source::ClassFile, dir.filePath(QStringLiteral("missing.qnf")),
                               QStringLiteral("missing.qnf"), {testLists(), {}});
    QVERIFY(!read);
    QVERIFY(!read.problem().reason.isEmpty());
}

void TestClassDocument::saveTakesTheStateOnceWritten()
{
    QTemporaryDir dir;
    // Made at a first start, before the user has given a name.
    auto doc = ClassDocument::create(testLists(), AuthorInfo{}, kThen);
    QVERIFY(doc->state().neverSaved());
    QVERIFY(!doc->isModified());
    doc->setText({Field::txtClsName}, QStringLiteral("Scout"));
    QSignalSpy saved(doc.get(), &ClassDocument::saved);

    const DocState before = doc->state();
    const QString wrong = dir.filePath(QStringLiteral("no/such/folder/scout.qnf"));
    const Status failed = doc->save(wrong, QStringLiteral("scout.qnf"), kJan, kNow);
    QVERIFY(!failed);
    QCOMPARE(doc->state(), before);
    QCOMPARE(saved.count(), 0);

    // Written: the file's state, unmodified; a class never saved takes the author as its
    // creator as well.
    const QString p = dir.filePath(QStringLiteral("scout.qnf"));
    QVERIFY(doc->save(p, QStringLiteral("scout.qnf"), kJan, kNow));
    QCOMPARE(saved.count(), 1);
    QVERIFY(!doc->isModified());
    QCOMPARE(doc->state().strFile, p);
    QCOMPARE(doc->state().AuthName, kJan.name);
    QCOMPARE(doc->state().AuthEmail, kJan.email);
    QCOMPARE(doc->state().LastAuthName, kJan.name);
    QCOMPARE(doc->state().dtCreated, kThen);
    QCOMPARE(doc->state().dtMod, kNow);
    QCOMPARE(testsupport::readFile(p), mdlSaveQNF::classFileBytes(doc->record(), doc->state()));

    // Saved once, its creator is kept: another user is only its last modifier.
    doc->setUserAuthor(kMara);
    QCOMPARE(doc->state().AuthName, kJan.name);
    QVERIFY(doc->save(p, QStringLiteral("scout.qnf"), kMara, kNow));
    QCOMPARE(doc->state().AuthName, kJan.name);
    QCOMPARE(doc->state().LastAuthName, kMara.name);
}

void TestClassDocument::exportProblemsFollowTheRecord()
{
    ClassDocument doc(testLists());
    QSignalSpy spy(&doc, &ClassDocument::exportProblemsChanged);
    QVERIFY(doc.exportProblems().isEmpty());
    doc.setText({Field::txtParam22}, QStringLiteral("many"));
    doc.setText({Field::txtNum, 2}, QStringLiteral("3")); // a count without its item
    QCOMPARE(spy.count(), 2);
    QCOMPARE(doc.exportProblems(), perexport::problems(doc.record(), doc.lists()));
    QCOMPARE(doc.exportProblems().size(), 2);
    doc.setText({Field::txtParam23}, QStringLiteral("1.5")); // nothing new to stop the export
    QCOMPARE(spy.count(), 2);
    doc.setChoice({Field::cmbItem, 2}, kCells);
    doc.setText({Field::txtParam22}, QStringLiteral("2"));
    QCOMPARE(spy.count(), 4);
    QVERIFY(doc.exportProblems().isEmpty());
}

// A long text is looked through once while it is unchanged (the checks run on every key
// press); each change of it, of any field holding it, or of the same text in another field
// is looked at anew.
void TestClassDocument::checksFollowLongTexts()
{
    ClassDocument doc(testLists());
    const FieldRef desc{Field::txtClsDesc, 0}, name{Field::txtClsName};
    const QString plain(5000, QLatin1Char('d'));
    QString broken = plain;
    broken[4000] = QLatin1Char('\n');
    doc.setText(desc, plain);
    QVERIFY(doc.exportProblems().isEmpty());
    doc.setText(desc, broken); // as long, a line break inside
    QCOMPARE(doc.exportProblems().size(), 1);
    QCOMPARE(doc.exportProblems()[0].field, desc);
    doc.setText(name, broken); // the very same text in another field
    QCOMPARE(doc.exportProblems().size(), 2);
    doc.setText(desc, plain);
    doc.setText({Field::txtParam22}, QStringLiteral("1")); // another field changes: the rest stands
    QCOMPARE(doc.exportProblems().size(), 1);
    QCOMPARE(doc.exportProblems()[0].field, name);
    doc.undoStack()->undo(); // the text the step kept
    doc.undoStack()->undo();
    QCOMPARE(doc.exportProblems().size(), 2);
    QCOMPARE(doc.exportProblems(), perexport::problems(doc.record(), doc.lists()));
    // Longer than a class file's line: counted once, told as the class file's loss.
    QString tooLong(int(classfile::kMaxLine) + 1, QLatin1Char('x'));
    doc.setText({Field::txtClsVers}, tooLong);
    const auto lost = [&] {
        for (const perexport::FieldProblem &p : doc.exportCautions())
            if (p.field == FieldRef{Field::txtClsVers})
                return true;
        return false;
    };
    QVERIFY(lost());
    tooLong.chop(2);
    doc.setText({Field::txtClsVers}, tooLong);
    QVERIFY(!lost());
}

QTEST_GUILESS_MAIN(TestClassDocument)
#include "tst_classdocument.moc"
