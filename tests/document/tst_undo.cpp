// SPDX-License-Identifier: GPL-3.0-or-later
// A class's undo history: which edits are steps, their names, the way back to the saved
// state, and the steps that do not change the class.

#include "classdocument.h"

#include <QSignalSpy>
#include <QTest>

namespace {

ClassLists testLists()
{
    ClassLists l;
    l.weapListName = QStringLiteral("weap.dat");
    l.weapons = {{QStringLiteral("Fists"), 1}, {QStringLiteral("Bryar Pistol"), 2}};
    l.invNumCount = {{QStringLiteral("Nothing"), 0}, {QStringLiteral("Goggles"), 122}};
    l.invMaxVal = {{QStringLiteral("Health"), 60}};
    return l;
}

const FieldRef kName{Field::txtClsName, 0};
const FieldRef kVersion{Field::txtClsVers, 0};

// Types `text` after what the field holds, a key at a time, as the window forwards it.
void type(ClassDocument &doc, FieldRef ref, const QString &text)
{
    QString now = fields::text(doc.record(), ref);
    for (QChar c : text) {
        now += c;
        doc.setText(ref, now);
    }
}

} // namespace

class tst_Undo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One step per run of typing in one field; leaving the field, or another field, starts
    // the next. Each step is named after its field.
    void typingRuns()
    {
        ClassDocument doc(testLists());
        QUndoStack *s = doc.undoStack();
        type(doc, kName, QStringLiteral("Sniper"));
        QCOMPARE(s->count(), 1);
        QCOMPARE(s->undoText(), QStringLiteral("Typing in Class Name"));
        type(doc, kVersion, QStringLiteral("1.2"));
        type(doc, kName, QStringLiteral(" X")); // back in the name: a run of its own
        QCOMPARE(s->count(), 3);
        doc.closeTypingRun();
        type(doc, kName, QStringLiteral("Y"));
        QCOMPARE(s->count(), 4);

        s->undo();
        QCOMPARE(doc.record().txtClsName, QStringLiteral("Sniper X"));
        s->undo();
        QCOMPARE(doc.record().txtClsName, QStringLiteral("Sniper"));
        QCOMPARE(s->undoText(), QStringLiteral("Typing in Class Version"));
        s->undo();
        s->undo();
        QCOMPARE(doc.record().txtClsName, QString());
        QCOMPARE(doc.record().txtClsVers, QString());
        QVERIFY(!s->canUndo());
        s->redo();
        s->redo();
        QCOMPARE(doc.record().txtClsVers, QStringLiteral("1.2"));

        // Typing after an undo does not join the step before it.
        s->undo();
        type(doc, kName, QStringLiteral("!"));
        QCOMPARE(doc.record().txtClsName, QStringLiteral("Sniper!"));
        s->undo();
        QCOMPARE(doc.record().txtClsName, QStringLiteral("Sniper"));
    }

    // Back at the state last saved, the class is unmodified; anywhere else modified. A
    // further edit modifies it and drops what could be redone.
    void savedStateIsUnmodified()
    {
        ClassDocument doc(testLists());
        QUndoStack *s = doc.undoStack();
        type(doc, kName, QStringLiteral("Sniper"));
        doc.setModified(false); // saved
        type(doc, kVersion, QStringLiteral("2"));
        QVERIFY(doc.isModified());
        QSignalSpy modified(&doc, &ClassDocument::modifiedChanged);
        s->undo();
        QVERIFY(!doc.isModified());
        s->undo(); // before the save
        QVERIFY(doc.isModified());
        s->redo();
        QVERIFY(!doc.isModified());
        s->redo();
        QVERIFY(doc.isModified());
        QCOMPARE(modified.size(), 4);
        s->undo();
        QVERIFY(!doc.isModified());
        type(doc, kName, QStringLiteral("!"));
        QVERIFY(doc.isModified());
        QVERIFY(!s->canRedo());
        // Saved again: that is now the state to come back to.
        doc.setModified(false);
        s->undo();
        QVERIFY(doc.isModified());
        s->redo();
        QVERIFY(!doc.isModified());
    }

    // A choice picked is a step; undone, the choice before comes back. Undo restores the
    // values as they were, without the count rule deciding again.
    void choicesAndCounts()
    {
        ClassDocument doc(testLists());
        QUndoStack *s = doc.undoStack();
        doc.setChoice({Field::cmbDefWeap, 0}, 1);
        QCOMPARE(s->undoText(), QStringLiteral("Choice of Default Weapon"));
        doc.setText({Field::txtNum, 0}, QStringLiteral("5"));
        doc.closeTypingRun();
        doc.setChoice({Field::cmbItem, 0}, 3); // Goggles: a count of its own is forced
        QCOMPARE(s->count(), 3);
        // Typing another count for it: the rule's count is what the step changed to.
        doc.closeTypingRun();
        doc.setText({Field::txtNum, 0}, QStringLiteral("57"));
        const QString forced = doc.record().txtNum[0];
        QVERIFY(forced != QLatin1String("57") && forced != QLatin1String("5"));
        QCOMPARE(s->count(), 4);
        s->undo();
        QCOMPARE(doc.record().txtNum[0], QStringLiteral("5"));
        s->redo();
        QCOMPARE(doc.record().txtNum[0], forced);
        // The rule keeping the count as it is: nothing to undo.
        doc.closeTypingRun();
        doc.setText({Field::txtNum, 0}, forced + QStringLiteral("7"));
        QCOMPARE(s->count(), 4);
        s->undo();

        QSignalSpy changed(&doc, &ClassDocument::changed);
        s->undo();
        QCOMPARE(doc.record().cmbItem[0], -1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].value<FieldRef>(), (FieldRef{Field::cmbItem, 0}));
        s->undo();
        QCOMPARE(doc.record().txtNum[0], QString());
        s->undo();
        QCOMPARE(doc.record().cmbDefWeap, -1);
    }

    // A class that starts modified (imported, restored) is never unmodified by undoing.
    void startsModified()
    {
        ClassDocument doc(testLists());
        doc.setModified(true);
        type(doc, kName, QStringLiteral("Imported"));
        doc.undoStack()->undo();
        QVERIFY(doc.isModified());
        doc.undoStack()->redo();
        QVERIFY(doc.isModified());
    }

    // Reading a record (opening a class) is not a step.
    void readingIsNotAStep()
    {
        ClassDocument doc(testLists());
        ClassRecord rec;
        rec.txtClsName = QStringLiteral("Read");
        rec.cmbDefWeap = 1;
        doc.setRecord(rec);
        QCOMPARE(doc.undoStack()->count(), 0);
        type(doc, kName, QStringLiteral("!"));
        QCOMPARE(doc.undoStack()->count(), 1);
    }

    // The weapon list read again is a step (what the window shows changes) that does not
    // change the class: undone or redone, an unmodified class stays unmodified.
    void listReloadIsAStepThatKeepsTheClass()
    {
        ClassDocument doc(testLists());
        QUndoStack *s = doc.undoStack();
        doc.setChoice({Field::cmbDefWeap, 0}, 1);
        doc.setModified(false);
        EntryList renamed = doc.lists().weapons;
        renamed[1].text = QStringLiteral("Blaster");
        doc.setWeaponList(QStringLiteral("weap.dat"), QStringLiteral("/c/weap.dat"), renamed);
        QCOMPARE(s->undoText(), QStringLiteral("Reload of weap.dat"));
        QVERIFY(!doc.isModified());
        QSignalSpy entry(&doc, &ClassDocument::weaponEntryChanged);
        s->undo();
        QCOMPARE(doc.lists().weapons[1].text, QStringLiteral("Bryar Pistol"));
        QCOMPARE(entry.size(), 1);
        QVERIFY(!doc.isModified());
        QCOMPARE(doc.record().cmbDefWeap, 1); // the choice stays
        s->redo();
        QCOMPARE(doc.lists().weapons[1].text, QStringLiteral("Blaster"));
        QVERIFY(!doc.isModified());
        // The same list again: no step.
        doc.setWeaponList(QStringLiteral("weap.dat"), QStringLiteral("/c/weap.dat"), renamed);
        QCOMPARE(s->count(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_Undo)
#include "tst_undo.moc"
