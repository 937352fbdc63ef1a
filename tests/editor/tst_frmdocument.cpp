// SPDX-License-Identifier: GPL-3.0-or-later
#include "classarea.h"
#include "docpages.h"
#include "frmdocument.h"
#include "testsupport.h"
#include "uistyle.h"

#include "fields.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QtTest>

#include <memory>

namespace {

ClassLists testLists()
{
    return testsupport::ruleLists();
}
using namespace testsupport::ruleitems;

// Records what the window asks of the main window.
class FakeHost : public DocumentHost {
public:
    QStringList calls;
    bool allowClose = true;

    void setMainCaption(const QString &caption) override { calls << QStringLiteral("caption ") + caption; }
    void setStatusText(const QString &text) override { calls << QStringLiteral("status ") + text; }
    bool mayClose(frmDocument *) override
    {
        calls << QStringLiteral("mayClose");
        return allowClose;
    }
};

// Shows a window and makes it the active one, also where no window manager does that.
bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Picks an entry of a drop-down the way a user does: open the list, click the entry.
void pickWithMouse(QComboBox *c, int row)
{
    c->showPopup();
    QAbstractItemView *view = c->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QRect r = view->visualRect(view->model()->index(row, 0));
    // The list ignores a release that comes right after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(!view->isVisible());
}

// The page (0 to 4) a widget lies on, or -1 when it lies on none.
int pageOf(const frmDocument &w, const QWidget *wgt)
{
    for (int i = 0; i < 5; ++i)
        if (w.picQN[size_t(i)]->isAncestorOf(wgt))
            return i;
    return -1;
}

// A record with every field away from its default.
ClassRecord filledRecord()
{
    ClassRecord r;
    r.txtClsName = QStringLiteral("Sniper");
    r.txtClsVers = QStringLiteral("2b");
    r.txtClsDesc = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    r.txtParam00 = QStringLiteral("7");
    r.cmbDefWeap = 2;
    for (int k = 0; k < ClassRecord::kItems; ++k) {
        r.cmbItem[size_t(k)] = k % 2 ? kCells : 1;
        r.txtNum[size_t(k)] = QString::number(10 + k);
    }
    r.txtParam40 = QStringLiteral("1.5");
    r.txtParam41 = QStringLiteral("2.5");
    r.txtParam120 = QStringLiteral("50");
    r.txtParam22 = QStringLiteral("22");
    r.txtParam23 = QStringLiteral("23");
    r.txtParam24 = QStringLiteral("24");
    r.txtParam25 = QStringLiteral("25");
    r.txtParam26 = QStringLiteral("26");
    r.txtParam27 = QStringLiteral("27");
    r.txtParam28 = QStringLiteral("28");
    r.txtParam30 = QStringLiteral("30");
    r.txtParam31 = QStringLiteral("31");
    r.txtParam32 = QStringLiteral("32");
    r.txtParam33 = QStringLiteral("33");
    r.txtParam34 = QStringLiteral("34");
    r.cmbParam38 = 0;
    r.cmbParam39 = 1;
    for (int k = 0; k < ClassRecord::kMaxValues; ++k) {
        r.cmbInv[size_t(k)] = k % 2;
        r.txtMaxVal[size_t(k)] = QString::number(100 + k);
    }
    for (int k = 0; k < ClassRecord::kForcePowers; ++k)
        r.cmbFPVal[size_t(k)] = k % 5;
    return r;
}

} // namespace

class TestFrmDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newWindowShowsDefaults();
    void everyFieldIsNamed();
    void choiceBoxesKeepCodes();
    void modifiedFlag_data();
    void modifiedFlag();
    void countRule_data();
    void countRule();
    void pickingAnItemForcesNoCount();
    void setRecordAppliesCountRuleToCountRead();
    void pageKeysCycleFromEveryPage();
    void pageKeysWinInsideMdiArea();
    void otherKeysLeavePagesAlone();
    void tabNeverReachesHiddenPage();
    void focusOrderOnModifiersPage();
    void recordRoundTrip();
    void typedChoiceText();
    void documentChangesShowInFields();
    void typingCompletesFromTheList();
    void setWeaponEntryRenamesInThisWindowOnly();
    void activationSetsTheCaption();
    void maximizedChildLeavesPlainCaption();
    void closeBoxAsksHost();
    void closeWithoutAskingSkipsQuestion();
    void captionsAreWhole();
};

void TestFrmDocument::newWindowShowsDefaults()
{
    frmDocument w(testLists());
    QCOMPARE(w.document()->record(), ClassRecord());
    QVERIFY(!w.document()->isModified());
    QCOMPARE(w.document()->state().strFile, QStringLiteral("blank"));
    QCOMPARE(w.currentTab(), 0);
    QCOMPARE(w.picQN[0]->pos(), QPoint(14, 32));
    QVERIFY(w.picQN[0]->isEnabled());
    for (int i = 1; i < 5; ++i) {
        QVERIFY(w.picQN[size_t(i)]->x() < -1000);
        QVERIFY(!w.picQN[size_t(i)]->isEnabled());
    }
    QCOMPARE(w.tbsQN->count(), 5);
    QCOMPARE(w.tbsQN->tabText(1), QStringLiteral("Inventory Number/Count Pairs"));
    QVERIFY(!w.lblWeap->isVisibleTo(&w));
    QCOMPARE(w.document()->weapListName(), QStringLiteral("weap.dat"));

    // Twips to pixels: 15 to one.
    QCOMPARE(w.size(), QSize(512, 433));
    QCOMPARE(w.txtClsName->geometry(), QRect(8, 104, 153, 19));
    QCOMPARE(w.cmbItem[6]->parentWidget()->geometry(), QRect(232, 88, 201, 65));
    QCOMPARE(w.cmbFPVal[17]->geometry(), QRect(344, 208, 33, 21));

    // Every choice is an editable drop-down showing its prompt while nothing is selected.
    const struct { QComboBox *box; const char *prompt; } prompts[] = {
        {w.cmbDefWeap, "Select One..."}, {w.cmbParam38, "Select One..."},
        {w.cmbParam39, "Select One..."}, {w.cmbItem[9], "Select One"},
        {w.cmbInv[0], "Select One"}, {w.cmbFPVal[4], "0"},
    };
    for (const auto &p : prompts) {
        QVERIFY(p.box->isEditable());
        QCOMPARE(p.box->currentIndex(), -1);
        QCOMPARE(p.box->currentText(), QString());
        QCOMPARE(p.box->lineEdit()->placeholderText(), QString::fromLatin1(p.prompt));
    }
}

void TestFrmDocument::everyFieldIsNamed()
{
    frmDocument w(testLists());
    for (const FieldInfo &fi : fields::all()) {
        for (int i = 0; i < fi.count; ++i) {
            const FieldRef ref{fi.field, i};
            auto *wgt = w.findChild<QWidget *>(fields::objectName(ref));
            QVERIFY2(wgt, qPrintable(fields::objectName(ref)));
            QCOMPARE(wgt->accessibleName(), fields::accessibleName(ref));
            QCOMPARE(bool(qobject_cast<QComboBox *>(wgt)), fi.kind == FieldKind::Choice);
        }
    }
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cmbItem_3")), w.cmbItem[3]);
    QCOMPARE(w.cmbItem[3]->accessibleName(), QStringLiteral("Item, Group #4"));
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("txtMaxVal_4")), w.txtMaxVal[4]);
}

void TestFrmDocument::choiceBoxesKeepCodes()
{
    frmDocument w(testLists());
    QCOMPARE(w.cmbDefWeap->count(), 3);
    QCOMPARE(w.cmbParam39->count(), 3);
    QCOMPARE(w.cmbItem[0]->count(), 6);
    QCOMPARE(w.cmbItem[6]->itemText(kGoggles), QStringLiteral("Goggles"));
    QCOMPARE(w.cmbItem[6]->itemData(kGoggles).toInt(), 122);
    QCOMPARE(w.cmbItem[6]->itemData(1).toInt(), 2);
    QCOMPARE(w.cmbInv[2]->itemData(1).toInt(), 61);
    QCOMPARE(w.cmbInv[2]->count(), 2);
    for (QComboBox *c : w.cmbFPVal) {
        QCOMPARE(c->count(), 5);
        for (int r = 0; r < 5; ++r)
            QCOMPARE(c->itemText(r), QString::number(r));
    }
}

using Edit = std::function<void(frmDocument &)>;
Q_DECLARE_METATYPE(Edit)

void TestFrmDocument::modifiedFlag_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("modified");

    QTest::newRow("typing into a text field")
        << Edit([](frmDocument &w) { QTest::keyClicks(w.txtClsName, QStringLiteral("x")); }) << true;
    QTest::newRow("typing into a modifier")
        << Edit([](frmDocument &w) {
               w.selectTab(2);
               QTest::keyClicks(w.txtParam120, QStringLiteral("3"));
           }) << true;
    QTest::newRow("code sets a different text")
        << Edit([](frmDocument &w) { w.txtClsDesc[2]->setText(QStringLiteral("line")); }) << true;
    QTest::newRow("code sets the same text")
        << Edit([](frmDocument &w) { w.txtParam00->setText(QStringLiteral("1")); }) << false;
    QTest::newRow("typing into a choice's edit box")
        << Edit([](frmDocument &w) { QTest::keyClicks(w.cmbDefWeap, QStringLiteral("Br")); }) << true;
    QTest::newRow("typing into a force rank")
        << Edit([](frmDocument &w) {
               w.selectTab(4);
               QTest::keyClicks(w.cmbFPVal[17], QStringLiteral("3"));
           }) << true;
    QTest::newRow("picking from a list with the mouse")
        << Edit([](frmDocument &w) { pickWithMouse(w.cmbDefWeap, 1); }) << false;
    QTest::newRow("picking from a list with the arrow key")
        << Edit([](frmDocument &w) {
               w.selectTab(3);
               QTest::keyClick(w.cmbInv[1], Qt::Key_Down);
               QCOMPARE(w.cmbInv[1]->currentIndex(), 0);
           }) << false;
    QTest::newRow("setRecord with a text")
        << Edit([](frmDocument &w) {
               ClassRecord r;
               r.txtMaxVal[3] = QStringLiteral("9");
               w.document()->setRecord(r);
           }) << true;
    QTest::newRow("setRecord with choices only")
        << Edit([](frmDocument &w) {
               ClassRecord r;
               r.cmbDefWeap = 1;
               r.cmbItem[2] = kCells;
               r.cmbFPVal[5] = 4;
               w.document()->setRecord(r);
           }) << false;
}

void TestFrmDocument::modifiedFlag()
{
    QFETCH(Edit, edit);
    QFETCH(bool, modified);
    frmDocument w(testLists());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.document()->isModified());
    edit(w);
    QCOMPARE(w.document()->isModified(), modified);
}

// The rule's branches are its own test's (tst_countrule): here, that typing a count shows
// what the document holds, a forced count too, in the first and the last pair.
void TestFrmDocument::countRule_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a count forced") << kGoggles << QStringLiteral("1");
    QTest::newRow("a count kept") << kCells << QStringLiteral("5");
}

void TestFrmDocument::countRule()
{
    QFETCH(int, item);
    QFETCH(QString, shown);
    for (int k : {0, 9}) {
        frmDocument w(testLists());
        w.selectTab(1);
        w.cmbItem[size_t(k)]->setCurrentIndex(item);
        QVERIFY(!w.document()->isModified());
        QTest::keyClicks(w.txtNum[size_t(k)], QStringLiteral("5"));
        QCOMPARE(w.txtNum[size_t(k)]->text(), shown);
        QVERIFY(w.document()->isModified());
        // The rule belongs to the pair: the group beside it is untouched.
        QCOMPARE(w.txtNum[size_t(k == 0 ? 1 : 8)]->text(), QString());
    }
}

void TestFrmDocument::pickingAnItemForcesNoCount()
{
    frmDocument w(testLists());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.selectTab(1);
    w.txtNum[2]->setText(QStringLiteral("5"));
    w.document()->setModified(false);
    pickWithMouse(w.cmbItem[2], kGoggles);
    QCOMPARE(w.cmbItem[2]->currentIndex(), kGoggles);
    QCOMPARE(w.txtNum[2]->text(), QStringLiteral("5"));
    QVERIFY(!w.document()->isModified());
}

void TestFrmDocument::setRecordAppliesCountRuleToCountRead()
{
    frmDocument w(testLists());
    ClassRecord r;
    r.cmbItem[4] = kGoggles;
    r.txtNum[4] = QStringLiteral("5");
    r.cmbItem[5] = kNothing;
    r.txtNum[5] = QStringLiteral("3");
    r.cmbItem[6] = kCells;
    r.txtNum[6] = QStringLiteral("5");
    w.document()->setRecord(r);
    QCOMPARE(w.txtNum[4]->text(), QStringLiteral("1"));
    QCOMPARE(w.txtNum[5]->text(), QString());
    QCOMPARE(w.txtNum[6]->text(), QStringLiteral("5"));
    QVERIFY(w.document()->isModified());
}

void TestFrmDocument::pageKeysCycleFromEveryPage()
{
    frmDocument w(testLists());
    QVERIFY(showActive(w));
    // A field of each page; the keys work from any of them.
    QWidget *const fieldOf[5] = {w.txtClsVers, w.cmbItem[6], w.txtParam31, w.txtMaxVal[4],
                                 w.cmbFPVal[12]};
    for (int page = 0; page < 5; ++page) {
        w.selectTab(page);
        fieldOf[page]->setFocus();
        QCOMPARE(QApplication::focusWidget(), fieldOf[page]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        const int next = (page + 1) % 5;
        QCOMPARE(w.currentTab(), next);
        QCOMPARE(w.picQN[size_t(next)]->pos(), QPoint(14, 32));
        QVERIFY(w.picQN[size_t(next)]->isEnabled());
        QVERIFY(!w.picQN[size_t(page)]->isEnabled());
        // The focus moves along to the page on view.
        QCOMPARE(pageOf(w, QApplication::focusWidget()), next);

        w.selectTab(page);
        fieldOf[page]->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.currentTab(), (page + 4) % 5);
        // Ctrl+Shift+Tab as X11 reports it: Backtab.
        w.selectTab(page);
        fieldOf[page]->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.currentTab(), (page + 4) % 5);
    }
    // Alt is not looked at.
    w.selectTab(4);
    w.cmbFPVal[0]->setFocus();
    QTest::keyClick(w.cmbFPVal[0], Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(w.currentTab(), 0);
}

void TestFrmDocument::pageKeysWinInsideMdiArea()
{
    ClassArea area;
    area.resize(900, 700);
    auto *first = new frmDocument(testLists());
    auto *second = new frmDocument(testLists());
    first->setWindowTitle(QStringLiteral("Class 1"));
    second->setWindowTitle(QStringLiteral("Class 2"));
    area.addSubWindow(first)->show();
    QMdiSubWindow *sub2 = area.addSubWindow(second);
    sub2->show();
    QVERIFY(showActive(area));
    area.setActiveSubWindow(sub2);
    QCOMPARE(area.activeSubWindow(), sub2);
    // The child window opens at the size the pages are laid out for.
    QCOMPARE(second->size(), QSize(512, 433));

    second->selectTab(2);
    second->txtParam26->setFocus();
    QCOMPARE(QApplication::focusWidget(), second->txtParam26);
    for (int expected : {3, 4, 0}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(second->currentTab(), expected);
        QCOMPARE(area.activeSubWindow(), sub2);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(second->currentTab(), 4);
    QCOMPARE(area.activeSubWindow(), sub2);
    QCOMPARE(first->currentTab(), 0);
}

void TestFrmDocument::otherKeysLeavePagesAlone()
{
    frmDocument w(testLists());
    QVERIFY(showActive(w));
    w.selectTab(1);
    w.txtNum[0]->setFocus();
    QTest::keyClick(w.txtNum[0], Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w.currentTab(), 1);
}

void TestFrmDocument::tabNeverReachesHiddenPage()
{
    frmDocument w(testLists());
    QVERIFY(showActive(w));
    for (int page : {0, 3}) {
        w.selectTab(page);
        w.tbsQN->setFocus();
        QSet<QWidget *> seen;
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f == w.tbsQN || pageOf(w, f) == page);
            seen.insert(f);
        }
        // Every field of the page was reached: 7 on General Info, 10 on the max values.
        QCOMPARE(seen.size(), (page == 0 ? 7 : 10) + 1);
    }
}

void TestFrmDocument::focusOrderOnModifiersPage()
{
    frmDocument w(testLists());
    QVERIFY(showActive(w));
    w.selectTab(2);
    w.tbsQN->setFocus();
    QStringList order;
    for (int i = 0; i < 18; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order.join(QLatin1Char(' ')),
             QStringLiteral("txtParam22 txtParam23 txtParam24 txtParam25 txtParam26 txtParam27 "
                            "txtParam28 txtParam40 txtParam41 txtParam120 txtParam30 txtParam31 "
                            "txtParam32 txtParam33 txtParam34 cmbParam38 cmbParam39 tbsQN"));
}

void TestFrmDocument::recordRoundTrip()
{
    const ClassRecord r = filledRecord();
    frmDocument w(testLists());
    w.document()->setRecord(r);
    QCOMPARE(w.document()->record(), r);
    QCOMPARE(w.cmbDefWeap->currentText(), QStringLiteral("Repeater"));
    QCOMPARE(w.txtParam120->text(), QStringLiteral("50"));

    // Back to the defaults, and a position the list does not have reads as nothing selected.
    ClassRecord back;
    back.cmbInv[0] = 7;
    w.document()->setRecord(back);
    QCOMPARE(w.document()->record(), ClassRecord());
}

void TestFrmDocument::typedChoiceText()
{
    frmDocument w(testLists());
    w.selectTab(2);
    w.cmbParam38->setCurrentIndex(0);
    // Typed text naming an entry selects it; any other text selects nothing.
    w.cmbParam38->lineEdit()->clear();
    QTest::keyClicks(w.cmbParam38->lineEdit(), QStringLiteral("Repeater"));
    QCOMPARE(w.document()->record().cmbParam38, 2);
    QTest::keyClicks(w.cmbParam38->lineEdit(), QStringLiteral("X"));
    QCOMPARE(w.document()->record().cmbParam38, -1);
    // The typed text is never added to the list.
    QTest::keyClick(w.cmbParam38->lineEdit(), Qt::Key_Return);
    QCOMPARE(w.cmbParam38->count(), 3);

    // An item typed by name is the one the count rule looks at.
    w.selectTab(1);
    w.cmbItem[1]->lineEdit()->setText(QStringLiteral("Goggles"));
    QTest::keyClicks(w.txtNum[1], QStringLiteral("4"));
    QCOMPARE(w.txtNum[1]->text(), QStringLiteral("1"));
}

void TestFrmDocument::documentChangesShowInFields()
{
    frmDocument w(testLists());
    ClassDocument *doc = w.document();
    QStringList changed;
    connect(doc, &ClassDocument::changed, doc,
            [&changed](FieldRef ref) { changed << fields::objectName(ref); });
    doc->setText({Field::txtClsName}, QStringLiteral("Sniper"));
    doc->setChoice({Field::cmbItem, 3}, kGoggles);
    doc->setText({Field::txtNum, 3}, QStringLiteral("5"));
    QCOMPARE(w.txtClsName->text(), QStringLiteral("Sniper"));
    QCOMPARE(w.cmbItem[3]->currentIndex(), kGoggles);
    QCOMPARE(w.txtNum[3]->text(), QStringLiteral("1"));
    // The fields showing the document's values do not echo them back.
    QCOMPARE(changed, (QStringList{"txtClsName", "cmbItem_3", "txtNum_3"}));

    // An edit reaches the document as one change of its own field.
    changed.clear();
    w.selectTab(2);
    QTest::keyClicks(w.txtParam22, QStringLiteral("7"));
    w.cmbParam39->setCurrentIndex(2);
    QCOMPARE(changed, (QStringList{"txtParam22", "cmbParam39"}));
    QCOMPARE(doc->record().txtParam22, QStringLiteral("7"));
    QCOMPARE(doc->record().cmbParam39, 2);
}

void TestFrmDocument::typingCompletesFromTheList()
{
    frmDocument w(testLists());
    QVERIFY(showActive(w));
    w.selectTab(2);
    // The start of an entry, in any case, is completed in the edit box from the box's own
    // list, the completed part selected.
    QLineEdit *e = w.cmbParam38->lineEdit();
    w.cmbParam38->setFocus();
    QTRY_VERIFY(e->hasFocus());
    QTest::keyClicks(e, QStringLiteral("rep"));
    QCOMPARE(e->text(), QStringLiteral("repeater"));
    QCOMPARE(e->selectedText(), QStringLiteral("eater"));
    QCOMPARE(e->completer(), w.cmbParam38->completer());
    // Every box of the window completes from its list, once its completer is made (on the
    // box's first focus).
    for (QComboBox *c : w.findChildren<QComboBox *>()) {
        QCompleter *made = docpages::completer(c);
        QVERIFY2(c->lineEdit() && made && made == c->completer(), qPrintable(c->objectName()));
        QCOMPARE(made->model(), c->model());
        QCOMPARE(made->completionMode(), QCompleter::InlineCompletion);
        QCOMPARE(made->caseSensitivity(), Qt::CaseInsensitive);
    }
}

void TestFrmDocument::setWeaponEntryRenamesInThisWindowOnly()
{
    frmDocument w(testLists());
    frmDocument other(testLists());
    w.cmbDefWeap->setCurrentIndex(1);
    w.cmbItem[8]->setCurrentIndex(1);
    w.document()->setModified(false);
    const ListEntry renamed{QStringLiteral("Blaster"), 140};
    w.document()->setWeaponEntry(1, renamed);

    for (QComboBox *c : {w.cmbDefWeap, w.cmbParam38, w.cmbParam39, w.cmbItem[0], w.cmbItem[9]}) {
        QCOMPARE(c->itemText(1), QStringLiteral("Blaster"));
        QCOMPARE(c->itemData(1).toInt(), 140);
    }
    QCOMPARE(w.document()->lists().weapons[1], renamed);
    QCOMPARE(w.cmbDefWeap->currentText(), QStringLiteral("Blaster"));
    QCOMPARE(w.document()->record().cmbDefWeap, 1);
    QCOMPARE(w.document()->record().cmbItem[8], 1);
    // The inventory entries after the weapons keep their place and code.
    QCOMPARE(w.cmbItem[0]->itemData(kGoggles).toInt(), 122);
    QVERIFY(!w.document()->isModified());

    QCOMPARE(other.cmbDefWeap->itemText(1), QStringLiteral("Bryar Pistol"));
    QCOMPARE(other.document()->lists().weapons[1].code, 2);
}

void TestFrmDocument::activationSetsTheCaption()
{
    FakeHost host;
    QMdiArea area;
    area.resize(1200, 800);
    auto *fresh = new frmDocument(testLists(), &host);
    fresh->setWindowTitle(QStringLiteral("Class 1"));
    auto *saved = new frmDocument(testLists(), &host);
    DocState state;
    state.strFile = QStringLiteral("/classes/sniper.qnf");
    state.strFileTitle = QStringLiteral("sniper.qnf");
    saved->document()->setState(state);
    saved->document()->setRecord(filledRecord());
    saved->updateFileCaption();
    QCOMPARE(saved->windowTitle(), QStringLiteral("Sniper version 2b - [sniper.qnf]"));
    QCOMPARE(host.calls, QStringList{QStringLiteral("caption Quorlan by Ashwell - Sniper version 2b - [sniper.qnf]")});

    QMdiSubWindow *subFresh = area.addSubWindow(fresh);
    QMdiSubWindow *subSaved = area.addSubWindow(saved);
    QVERIFY(showActive(area));
    subFresh->show();
    subSaved->show();

    area.setActiveSubWindow(subFresh);
    host.calls.clear();
    area.setActiveSubWindow(subSaved);
    QTRY_VERIFY(!host.calls.filter(QStringLiteral("caption")).isEmpty());
    QCOMPARE(host.calls.filter(QStringLiteral("caption")).last(),
             QStringLiteral("caption Quorlan by Ashwell - Sniper version 2b - [sniper.qnf]"));

    host.calls.clear();
    area.setActiveSubWindow(subFresh);
    QTRY_VERIFY(!host.calls.filter(QStringLiteral("caption")).isEmpty());
    QCOMPARE(host.calls.filter(QStringLiteral("caption")).last(),
             QStringLiteral("caption Quorlan by Ashwell - Class 1"));
}

void TestFrmDocument::maximizedChildLeavesPlainCaption()
{
    FakeHost host;
    QMdiArea area;
    area.resize(1200, 800);
    auto *doc = new frmDocument(testLists(), &host);
    doc->setWindowTitle(QStringLiteral("Class 3"));
    QMdiSubWindow *sub = area.addSubWindow(doc);
    sub->show();
    QVERIFY(showActive(area));
    area.setActiveSubWindow(sub);

    host.calls.clear();
    sub->showMaximized();
    QTRY_COMPARE(host.calls.filter(QStringLiteral("caption")).value(0),
                 QStringLiteral("caption Quorlan by Ashwell"));
    QCOMPARE(host.calls.filter(QStringLiteral("caption")).last(),
             QStringLiteral("caption Quorlan by Ashwell"));
    host.calls.clear();
    sub->showNormal();
    QTRY_VERIFY(!host.calls.filter(QStringLiteral("caption")).isEmpty());
    QCOMPARE(host.calls.filter(QStringLiteral("caption")).last(),
             QStringLiteral("caption Quorlan by Ashwell - Class 3"));
}

void TestFrmDocument::closeBoxAsksHost()
{
    FakeHost host;
    QMdiArea area;
    auto *doc = new frmDocument(testLists(), &host);
    QPointer<QMdiSubWindow> sub = area.addSubWindow(doc);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    QVERIFY(showActive(area));

    host.allowClose = false;
    host.calls.clear();
    QVERIFY(!sub->close());
    QCOMPARE(host.calls, QStringList{QStringLiteral("mayClose")});
    QVERIFY(sub->isVisible());
    QCOMPARE(area.subWindowList().size(), 1);

    host.allowClose = true;
    host.calls.clear();
    QSignalSpy closed(doc, &frmDocument::closed);
    QVERIFY(sub->close());
    QCOMPARE(host.calls.mid(0, 2),
             (QStringList{QStringLiteral("mayClose"), QStringLiteral("caption Quorlan by Ashwell")}));
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(sub.isNull());
}

void TestFrmDocument::closeWithoutAskingSkipsQuestion()
{
    FakeHost host;
    QMdiArea area;
    auto *doc = new frmDocument(testLists(), &host);
    QPointer<QMdiSubWindow> sub = area.addSubWindow(doc);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    QVERIFY(showActive(area));
    host.allowClose = false;
    host.calls.clear();
    QSignalSpy closed(doc, &frmDocument::closed);
    doc->closeWithoutAsking();
    QVERIFY(!host.calls.contains(QStringLiteral("mayClose")));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(host.calls.count(QStringLiteral("caption Quorlan by Ashwell")), 1);
    QTRY_VERIFY(sub.isNull());
}

void TestFrmDocument::captionsAreWhole()
{
    QApplication::setFont(uistyle::font()); // the program's one font
    frmDocument w(testLists());
    const QFontMetricsF fm(w.font());
    int labels = 0;
    qreal tightest = 1e9;
    QStringList tight;
    for (QLabel *l : w.findChildren<QLabel *>()) {
        if (l == w.lblWeap)
            continue;
        ++labels;
        // What of the label shows: up to its edge or to a field that covers it.
        int free = l->width();
        for (QWidget *sib : l->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QLabel *>(sib) || sib->x() <= l->x()
                || !sib->geometry().intersects(l->geometry()))
                continue;
            free = std::min(free, sib->x() - l->x());
        }
        QVERIFY2(fm.horizontalAdvance(l->text()) <= free, qPrintable(l->text()));
        // The space between a caption and the field to its right on its row.
        for (QWidget *sib : l->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QLabel *>(sib) || sib->x() < l->x() + l->width() - 1
                || sib->x() > l->x() + l->width() + 2 || sib->y() > l->geometry().bottom()
                || sib->geometry().bottom() < l->y())
                continue;
            const qreal gap = sib->x() - l->x() - fm.horizontalAdvance(l->text());
            tightest = std::min(tightest, gap);
            tight << QStringLiteral("%1 %2").arg(l->text()).arg(gap);
        }
        QVERIFY2(fm.height() <= l->height(), qPrintable(l->text()));
    }
    QCOMPARE(labels, 5 + 20 + 17 + 10 + 18);
    // Each caption keeps as much space before its field as the others (Chance that Force
    // Pull will work: has the least, 8.7 pixels): none touches its field.
    QVERIFY2(tightest >= 8, qPrintable(tight.join(QLatin1String(", "))));
    for (QGroupBox *g : w.findChildren<QGroupBox *>())
        QVERIFY2(fm.horizontalAdvance(g->title()) < g->width(), qPrintable(g->title()));
    int tabs = 0;
    for (int i = 0; i < 5; ++i)
        tabs += w.tbsQN->tabRect(i).width();
    QVERIFY(tabs <= w.tbsQN->width());
    QVERIFY(w.tbsQN->tabRect(4).right() < w.tbsQN->width());
}

QTEST_MAIN(TestFrmDocument)
#include "tst_frmdocument.moc"
