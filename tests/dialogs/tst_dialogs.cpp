// SPDX-License-Identifier: GPL-3.0-or-later
#include "ansitext.h"
#include "fakes.h"
#include "testsupport.h"
#include "frmabout.h"
#include "frmdir.h"
#include "frmeditweap.h"
#include "frmoptions.h"
#include "frmprop.h"
#include "icons.h"
#include "linklabel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

void clickCenter(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

namespace {
// A folder from the root, as the program keeps it: on Windows on the working folder's drive.
QString rooted(const char *path)
{
    return QDir::toNativeSeparators(QFileInfo(QString::fromLatin1(path)).absoluteFilePath());
}
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void iconsAsQtMakesThem();

    void propertiesOfANeverSavedClass();
    void propertiesOfASavedClass();
    void propertiesLinksOpenOnlyWebAndMail();
    void aboutBoxClicks();
    void aboutBoxKeys();
    void emptyLinksDoNothing();
    void linksReadOnLightAndDarkPalettes();

    void optionsLoadAndApply();
    void optionsBoundWhatIsTyped();
    void optionsCancelKeepsApplied();
    void optionsFoldersAreMadeAbsolute();
    void optionsTabsCycle();
    void directoryChooser();
    void driveListEntries();

    void weaponListRenumbersOnOk();
    void weaponListApplyMarksWhatChanged();
    void weaponListWritesTheClassesOwnList();
    void weaponListRefusals();
    void enterPressesTheFocusedButton();

private:
    std::unique_ptr<frmEditWeap> weapEditor(const QByteArray &list, const QString &weapFile = "weap.dat");

    FakePrompts m_prompts;
    FakeShell m_shell;
    QTemporaryDir m_programDir, m_classDir;
};

void TestDialogs::init()
{
    m_prompts = FakePrompts();
    m_shell = FakeShell();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestDialogs::propertiesOfANeverSavedClass()
{
    frmProp dlg(m_shell, m_prompts);
    ClassRecord rec;
    rec.txtClsName = "Sniper";
    rec.txtClsVers = "2";
    rec.txtClsDesc = {"First line.", "", ""};
    DocState doc;
    doc.AppVer = "0.3";
    doc.AuthEmail = "kyle@example.org";
    doc.dtCreated = QDateTime(QDate(1998, 12, 1), QTime(20, 15, 2));
    dlg.SetLbls(rec, doc, "weap.dat");

    QCOMPARE(dlg.lblQNV->text(), QStringLiteral("Created using Quorlan version 0.3"));
    QCOMPARE(dlg.lblFName->text(), QString());
    QCOMPARE(dlg.lblFLoc->text(), QString());
    QCOMPARE(dlg.lblCreated->text(), QStringLiteral("12/1/1998 8:15:02 PM"));
    QCOMPARE(dlg.lblMod->text(), QStringLiteral("12:00:00 AM")); // the zero date-time
    QCOMPARE(dlg.lblWeap->text(), QStringLiteral("weap.dat"));
    QCOMPARE(dlg.txtDesc->document()->blockCount(), 3);
    QCOMPARE(dlg.txtDesc->document()->findBlockByNumber(0).text(), QStringLiteral("First line."));
    QVERIFY(dlg.txtDesc->document()->findBlockByNumber(2).text().isEmpty());

    // No file yet: the mail has no subject.
    clickCenter(dlg.lblAuthEmail);
    QCOMPARE(m_shell.opened, (QList<QUrl>{QUrl("mailto:kyle@example.org")}));
}

void TestDialogs::propertiesOfASavedClass()
{
    frmProp dlg(m_shell, m_prompts);
    ClassRecord rec;
    rec.txtClsName = "Sniper";
    rec.txtClsVers = "2";
    DocState doc;
    const QString sep = QDir::separator();
    doc.strFile = sep + "classes" + sep + "sniper.qnf";
    doc.strFileTitle = "sniper.qnf";
    doc.LastAuthEmail = "jan@example.org?cc=all@example.org&body=hi";
    dlg.SetLbls(rec, doc, "weap_sniper.dat");
    QCOMPARE(dlg.lblFLoc->text(), sep + "classes" + sep);
    QCOMPARE(dlg.lblFLoc->toolTip(), dlg.lblFLoc->text());
    QCOMPARE(dlg.lblFName->text(), QStringLiteral("sniper.qnf"));
    QCOMPARE(dlg.mailSubject(), QStringLiteral("Sniper version 2 (sniper.qnf)"));

    // The address and subject are encoded: nothing in them adds recipients or a body.
    clickCenter(dlg.lblLastAuthEmail);
    QCOMPARE(m_shell.opened.size(), 1);
    const QUrl mail = m_shell.opened.first();
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.toEncoded(), QByteArray("mailto:jan@example.org%3Fcc%3Dall@example.org%26body%3Dhi"
                                          "?subject=Sniper%20version%202%20%28sniper.qnf%29"));
}

void TestDialogs::propertiesLinksOpenOnlyWebAndMail()
{
    frmProp dlg(m_shell, m_prompts);
    DocState doc;
    doc.AuthWebsite = "www.example.org/jk";
    doc.LastAuthWebsite = "file:///etc/passwd";
    dlg.SetLbls(ClassRecord(), doc, "weap.dat");
    QCOMPARE(dlg.lblAuthWebsite->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(dlg.lblAuthWebsite->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    clickCenter(dlg.lblAuthWebsite);
    QCOMPARE(m_shell.opened, (QList<QUrl>{QUrl("http://www.example.org/jk")}));
    clickCenter(dlg.lblLastAuthWebsite);
    QCOMPARE(m_shell.opened.size(), 1);
    QCOMPARE(m_prompts.asked.size(), 1);
    QCOMPARE(m_prompts.asked[0].text, QStringLiteral("\"file:///etc/passwd\" is not a web address, so it is not opened."));

    // A desktop that cannot open the link says so instead of doing nothing.
    m_shell.works = false;
    clickCenter(dlg.lblAuthWebsite);
    QCOMPARE(m_prompts.asked.size(), 2);
    QVERIFY(m_prompts.asked[1].text.contains("http://www.example.org/jk"));
}

void TestDialogs::aboutBoxClicks()
{
    frmAbout about(m_shell, m_prompts);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.lblVersion->text(), QStringLiteral("Version 0.3"));
    QVERIFY(about.lblDescription->text().contains("add-on pack.  Make sure"));
    // Each text whole, with space below its last line (off the rule and the box's edge),
    // in whatever face the font is.
    for (const QLabel *l : {about.lblDescription, about.lblDisclaimer, about.lblThanks})
        QVERIFY2(l->heightForWidth(l->width()) + 3 <= l->height(), qPrintable(l->objectName()));
    QVERIFY(about.lblEmail->sizeHint().height() <= about.lblEmail->height());
    QVERIFY(about.lblEmail->y() + about.lblEmail->sizeHint().height() <= about.lblWebsite->y());
    QVERIFY2(about.lblWebsite->y() + about.lblWebsite->sizeHint().height() + 3 <= about.height(),
             qPrintable(QStringLiteral("%1 %2 %3").arg(about.lblWebsite->y()).arg(about.lblWebsite->sizeHint().height()).arg(about.height())));

    clickCenter(about.lblDescription);
    clickCenter(about.lblVersion);
    QVERIFY(about.isVisible());
    clickCenter(about.lblEmail);
    QCOMPARE(m_shell.opened.size(), 1);
    QCOMPARE(m_shell.opened[0].toString(), QStringLiteral("mailto:") + about.lblEmail->text());
    QVERIFY(about.isVisible());

    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(300, 40)); // the picture
    QVERIFY(!about.isVisible());
}

void TestDialogs::aboutBoxKeys()
{
    // Enter and Esc close the box without opening a link; Tab reaches the links, whose own
    // Enter opens them.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAbout about(m_shell, m_prompts);
        about.show();
        QApplication::setActiveWindow(&about);
        QVERIFY(QTest::qWaitForWindowActive(&about));
        QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY(!about.isVisible());
    }
    QVERIFY(m_shell.opened.isEmpty());
    frmAbout about(m_shell, m_prompts);
    about.show();
    QApplication::setActiveWindow(&about);
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), about.lblEmail);
    QTest::keyClick(about.lblEmail, Qt::Key_Return);
    QCOMPARE(m_shell.opened.size(), 1);
    QVERIFY(about.isVisible());
}

void TestDialogs::emptyLinksDoNothing()
{
    frmProp dlg(m_shell, m_prompts);
    dlg.SetLbls(ClassRecord(), DocState(), "weap.dat"); // no addresses at all
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (LinkLabel *l : {dlg.lblAuthWebsite, dlg.lblLastAuthWebsite, dlg.lblAuthEmail, dlg.lblLastAuthEmail}) {
        clickCenter(l);
        QTest::keyClick(l, Qt::Key_Return);
    }
    QVERIFY(m_shell.opened.isEmpty());
    QVERIFY(m_prompts.asked.isEmpty());
}

void TestDialogs::optionsLoadAndApply()
{
    ModuleValues v;
    v.AuthInfoWebsite = "https://mine.example";
    v.DefOpenDir = "/open";
    v.DefSaveDir = "/save";
    frmOptions dlg(v);
    QCOMPARE(dlg.txtAuthName->text(), QStringLiteral("Your Name Here"));
    QCOMPARE(dlg.txtAuthEmail->text(), QStringLiteral("Your E-mail addy Here"));
    QCOMPARE(dlg.txtAuthWebsite->text(), QStringLiteral("https://mine.example"));
    QCOMPARE(dlg.txtDefSaveDir->text(), QStringLiteral("/save"));
    QCOMPARE(dlg.txtDefExtDir->text(), QString());
    QVERIFY(!dlg.txtDefOpenDir->isEnabled());

    dlg.cmdOk->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(v.AuthInfoName, QStringLiteral("Your Name Here"));
    QCOMPARE(v.AuthInfoEmail, QStringLiteral("Your E-mail addy Here"));
    QCOMPARE(v.DefOpenDir, rooted("/open"));
}

// What the user types is bounded far below what a settings file can hold; a longer value
// already in the settings is shown and kept whole.
void TestDialogs::optionsBoundWhatIsTyped()
{
    ModuleValues v;
    v.AuthInfoWebsite = QString(appsettings::kMaxTextLength * 3, 'w');
    frmOptions dlg(v);
    QCOMPARE(dlg.txtAuthWebsite->text(), v.AuthInfoWebsite);
    const QString tooLong(appsettings::kMaxTextLength + 10, 'n');
    for (QLineEdit *e : {dlg.txtAuthName, dlg.txtAuthEmail, dlg.txtDefOpenDir, dlg.txtDefSaveDir, dlg.txtDefExtDir}) {
        e->clear();
        e->insert(tooLong);
        QCOMPARE(e->text().size(), appsettings::kMaxTextLength);
    }
    const QString website = v.AuthInfoWebsite;
    dlg.cmdApply->click();
    QCOMPARE(v.AuthInfoWebsite, website);
    QCOMPARE(v.AuthInfoName.size(), appsettings::kMaxTextLength);
}

// A folder typed relative to the working folder (on Windows also "C:name") is kept as the
// folder it names now, not as a text that names another folder in the next run.
void TestDialogs::optionsFoldersAreMadeAbsolute()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("classes")));
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ModuleValues v;
    frmOptions dlg(v);
    dlg.txtDefOpenDir->setText("classes");
    dlg.txtDefSaveDir->setText("../" + QFileInfo(dir.path()).fileName() + "/classes");
#ifdef Q_OS_WIN
    dlg.txtDefExtDir->setText(dir.path().left(2) + "classes"); // drive-relative
#else
    dlg.txtDefExtDir->setText("./classes/");
#endif
    dlg.cmdApply->click();
    QDir::setCurrent(cwd);
    const QString expected = QDir::toNativeSeparators(QDir(dir.path()).absoluteFilePath("classes"));
    QCOMPARE(v.DefOpenDir, expected);
    QCOMPARE(v.DefSaveDir, expected);
    QCOMPARE(QFileInfo(v.DefExtDir), QFileInfo(expected));
    QVERIFY(QFileInfo(v.DefExtDir).isAbsolute());
}

void TestDialogs::optionsCancelKeepsApplied()
{
    // A chooser that picks "/elsewhere".
    struct Elsewhere : FolderChooser {
        void choose(frmOptions &dlg, int i) override { dlg.dirFields()[size_t(i)]->setText("/elsewhere"); }
    } elsewhere;
    ModuleValues v;
    v.DefSaveDir = "/save";
    frmOptions dlg(v, elsewhere);
    dlg.txtAuthName->setText("Kyle");
    dlg.cmdApply->click();
    QCOMPARE(v.AuthInfoName, QStringLiteral("Kyle"));
    QVERIFY(!dlg.isHidden() || dlg.result() == 0);

    // A folder picked with "..." reaches the value only when applied.
    dlg.cmdShowDir[1]->click();
    QCOMPARE(dlg.txtDefSaveDir->text(), QStringLiteral("/elsewhere"));
    dlg.txtAuthName->setText("Not applied");
    dlg.cmdCancel->click();
    QCOMPARE(v.AuthInfoName, QStringLiteral("Kyle"));
    QCOMPARE(v.DefSaveDir, rooted("/save"));
}

void TestDialogs::optionsTabsCycle()
{
    ModuleValues v;
    frmOptions dlg(v);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.tbsOptions->count(), 2);
    QCOMPARE(dlg.tbsOptions->tabText(0), QStringLiteral("Author Info"));
    QCOMPARE(dlg.tbsOptions->tabText(1), QStringLiteral("Defaults"));
    dlg.txtAuthEmail->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(dlg.tbsOptions->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier); // wraps
    QCOMPARE(dlg.tbsOptions->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dlg.tbsOptions->currentIndex(), 1);
    // From the buttons below the pages too.
    dlg.cmdApply->setFocus();
    QTest::keyClick(dlg.cmdApply, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(dlg.tbsOptions->currentIndex(), 0);
    QTest::keyClick(dlg.cmdApply, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dlg.tbsOptions->currentIndex(), 1);
    // The page off view is out of the focus chain.
    dlg.tbsOptions->setCurrentIndex(0);
    dlg.txtAuthName->setFocus();
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!dlg.picOptions[1]->isAncestorOf(QApplication::focusWidget()));
    }
}

void TestDialogs::directoryChooser()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("classes/jedi"));
    QLineEdit open, save, ext;
    const QString classes = QDir::toNativeSeparators(root.filePath("classes"));
    save.setText(classes + QDir::separator()); // spelled with a trailing separator
    {
        frmDir dlg({&open, &save, &ext});
        dlg.SetDir(1);
        QCOMPARE(dlg.Dir1->path(), classes);
        QCOMPARE(dlg.txtDir->text(), classes); // as the list spells it
        // The list shows the chain down to "classes", then the folder inside it.
        QListWidgetItem *jedi = dlg.Dir1->item(dlg.Dir1->count() - 1);
        QCOMPARE(jedi->text().trimmed(), QStringLiteral("jedi"));
        dlg.Dir1->setCurrentItem(jedi); // highlighted: the field shows it at once
        QCOMPARE(dlg.txtDir->text(), classes + QDir::separator() + "jedi");
        QCOMPARE(dlg.Dir1->path(), classes);
        dlg.Dir1->setCurrentRow(dlg.Dir1->count() - 2); // back on "classes"
        QCOMPARE(dlg.txtDir->text(), classes);
        Q_EMIT dlg.Dir1->itemActivated(jedi); // opened
        QCOMPARE(dlg.txtDir->text(), classes + QDir::separator() + "jedi");
        QCOMPARE(dlg.Dir1->path(), classes + QDir::separator() + "jedi");
        dlg.cmdCancel->click();
        QCOMPARE(save.text(), classes + QDir::separator());
    }
    {
        frmDir dlg({&open, &save, &ext});
        dlg.SetDir(1);
        dlg.txtDir->setText("  typed, not checked ");
        dlg.cmdOk->click();
        QCOMPARE(save.text(), QStringLiteral("  typed, not checked "));
        QCOMPARE(open.text(), QString());
    }
    {
        frmDir dlg({&open, &save, &ext});
        dlg.SetDir(2);
        QVERIFY(dlg.Drive1->count() > 0);
        Q_EMIT dlg.Drive1->drivePicked(QDir::toNativeSeparators(QDir::rootPath()));
        QCOMPARE(dlg.txtDir->text(), QDir::toNativeSeparators(QDir::rootPath()));
        dlg.cmdOk->click();
        QCOMPARE(ext.text(), QDir::toNativeSeparators(QDir::rootPath()));
    }
}

void TestDialogs::driveListEntries()
{
    using V = DriveList::Volume;
#ifdef Q_OS_WIN
    // Windows drives: each its own volume (no device numbers), in letter order, and the
    // system drive's root listed even when the drives came without it.
    QStringList drives;
    for (const V &v : DriveList::entries({{"E:/", "", 0, "NTFS"}, {"D:/", "Data", 0, "NTFS"}, {"D:/", "Data", 0, "NTFS"}}))
        drives << v.rootPath;
    QCOMPARE(drives.size(), 4);
    QCOMPARE(drives, (QStringList{QDir::rootPath(), "D:/", "D:/", "E:/"}));
    return;
#endif
    // A bind mount of /home's device at /srv/home, a second mount of the root's, and two
    // tmpfs of their own: each device once, at its shortest path.
    const QList<V> mounted{{"/srv/home", "", 2, "ext4"}, {"/", "", 1, "ext4"},   {"/home", "", 2, "ext4"},
                           {"/tmp", "", 3, "tmpfs"},     {"/var", "", 4, "ext4"}, {"/mnt/again", "", 1, "ext4"}};
    QStringList roots;
    for (const V &v : DriveList::entries(mounted))
        roots << v.rootPath;
    QCOMPARE(roots, (QStringList{"/", "/home", "/tmp", "/var"}));
    // A chroot's mount table holds only /proc and /dev: the root is listed all the same.
    roots.clear();
    for (const V &v : DriveList::entries({{"/proc", "", 7, "proc"}, {"/dev", "", 8, "devtmpfs"}}))
        roots << v.rootPath;
    QCOMPARE(roots, QStringList{QDir::rootPath()});
    // The mounts of a desktop: only those that can hold the user's files are listed, by
    // their file system and by where the system mounts its own.
    const QList<V> desktop{{"/", "", 1, "ext4"},           {"/proc", "", 2, "proc"},
                           {"/sys", "", 3, "sysfs"},       {"/dev", "", 4, "devtmpfs"},
                           {"/dev/shm", "", 5, "tmpfs"},   {"/dev/pts", "", 6, "devpts"},
                           {"/run", "", 7, "tmpfs"},       {"/run/user/1000", "", 8, "tmpfs"},
                           {"/run/user/1000/gvfs", "", 9, "fuse.gvfsd-fuse"},
                           {"/sys/fs/cgroup", "", 10, "cgroup2"},
                           {"/proc/sys/fs/binfmt_misc", "", 11, "autofs"},
                           {"/snap/core/1", "", 12, "squashfs"}, {"/boot/efi", "", 13, "vfat"},
                           {"/home", "", 14, "ext4"},     {"/tmp", "", 15, "tmpfs"},
                           {"/media/kyle/STICK", "", 16, "vfat"},
                           {"/run/media/kyle/DISC", "", 17, "iso9660"},
                           {"/mnt/share", "", 18, "cifs"}, {"/srv/x", "", 19, "CGROUP"}};
    roots.clear();
    for (const V &v : DriveList::entries(desktop))
        roots << v.rootPath;
    QCOMPARE(roots, (QStringList{"/", "/boot/efi", "/home", "/media/kyle/STICK", "/mnt/share",
                                 "/run/media/kyle/DISC", "/tmp"}));
    // The list shows the volume holding a path, also one below a bind mount's twin.
    DriveList list(mounted);
    QCOMPARE(list.count(), 4);
    list.showDriveOf("/home/kyle/classes");
    QCOMPARE(list.drive(), QDir::toNativeSeparators("/home"));
    list.showDriveOf("/srv/home/kyle");
    QCOMPARE(list.drive(), QDir::toNativeSeparators("/"));
    list.showDriveOf("/tmpx");
    QCOMPARE(list.drive(), QDir::toNativeSeparators("/"));
}

std::unique_ptr<frmEditWeap> TestDialogs::weapEditor(const QByteArray &list, const QString &weapFile)
{
    const QString source = weapFile == "weap.dat" ? m_programDir.filePath(weapFile) : m_classDir.filePath(weapFile);
    if (!writeFile(source, list))
        return nullptr;
    auto dlg = std::make_unique<frmEditWeap>(m_prompts, m_programDir.path());
    if (!dlg->SetWeap(m_classDir.path() + "/", weapFile, "sniper.qnf"))
        return nullptr;
    return dlg;
}

void TestDialogs::weaponListRenumbersOnOk()
{
    auto dlg = weapEditor("1,\"Fists\"\r\n2,\"Empty\"\r\n3,\"empty\"\r\n");
    QVERIFY(dlg);
    QCOMPARE(dlg->lstWeap->count(), 3);
    QCOMPARE(dlg->lstWeap->currentRow(), -1);
    QCOMPARE(QApplication::focusWidget() == dlg->cmdCancel || !dlg->isVisible(), true);
    dlg->cmdOk->click();
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(readFile(m_classDir.filePath("weap_sniper.dat")),
             QByteArray("122,\"Fists\"\r\n0,\"Empty\"\r\n124,\"empty\"\r\n"));
    QCOMPARE(dlg->saved().name, QStringLiteral("weap_sniper.dat"));
    QVERIFY(dlg->saved().changed.isEmpty());
    // The shared list is never written.
    QCOMPARE(readFile(m_programDir.filePath("weap.dat")), QByteArray("1,\"Fists\"\r\n2,\"Empty\"\r\n3,\"empty\"\r\n"));
}

void TestDialogs::weaponListApplyMarksWhatChanged()
{
    QByteArray list;
    for (int i = 0; i < 25; ++i) // longer than the lists of old
        list += QByteArray::number(122 + i) + ",\"W" + QByteArray::number(i) + "\"\r\n";
    auto dlg = weapEditor(list);
    QVERIFY(dlg);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));

    auto pick = [&](int row) {
        QListWidgetItem *it = dlg->lstWeap->item(row);
        dlg->lstWeap->setCurrentItem(it);
        QTest::mouseClick(dlg->lstWeap->viewport(), Qt::LeftButton, {}, dlg->lstWeap->visualItemRect(it).center());
    };
    pick(3);
    QCOMPARE(dlg->txtWeap->text(), QStringLiteral("W3"));
    QCOMPARE(dlg->txtWeap->selectedText(), QStringLiteral("W3"));
    QCOMPARE(QApplication::focusWidget(), dlg->txtWeap);
    QTest::keyClicks(dlg->txtWeap, "Empty"); // replaces the selection
    QTest::keyClick(dlg->txtWeap, Qt::Key_Return); // Enter applies, and does not close
    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->lstWeap->item(3)->text(), QStringLiteral("Empty"));

    pick(22);
    dlg->txtWeap->setText("First try");
    dlg->cmdChgLst->click();
    dlg->txtWeap->setText("Second try");
    dlg->cmdChgLst->click();
    pick(5);
    dlg->txtWeap->setText("Typed, never applied");
    pick(7);
    dlg->txtWeap->clear();
    dlg->cmdChgLst->click();

    dlg->cmdOk->click();
    QCOMPARE(dlg->saved().changed,
             (QList<QPair<int, ListEntry>>{{3, {"Empty", 0}}, {7, {"", 129}}, {22, {"Second try", 144}}}));
    const QByteArray written = readFile(m_classDir.filePath("weap_sniper.dat"));
    QVERIFY(written.contains("\r\n0,\"Empty\"\r\n"));
    QVERIFY(written.contains("\r\n127,\"W5\"\r\n"));
    QVERIFY(written.contains("\r\n129,\"\"\r\n"));
    QVERIFY(written.contains("\r\n144,\"Second try\"\r\n"));
    QCOMPARE(written.count('\n'), 25);
}

void TestDialogs::weaponListWritesTheClassesOwnList()
{
    auto dlg = weapEditor("130,\"Own\"\r\n", "weap_sniper.dat");
    QVERIFY(dlg);
    QCOMPARE(dlg->lstWeap->item(0)->text(), QStringLiteral("Own"));
    dlg->cmdOk->click();
    QCOMPARE(dlg->saved().name, QStringLiteral("weap_sniper.dat"));
    QCOMPARE(readFile(m_classDir.filePath("weap_sniper.dat")), QByteArray("122,\"Own\"\r\n"));

    auto empty = weapEditor("");
    QVERIFY(empty);
    QCOMPARE(empty->lstWeap->count(), 0);
    empty->cmdOk->click();
    QCOMPARE(readFile(m_classDir.filePath("weap_sniper.dat")), QByteArray());
    QCOMPARE(empty->result(), int(QDialog::Accepted));
}

void TestDialogs::weaponListRefusals()
{
    auto dlg = weapEditor("1,\"Fists\"\r\n");
    QVERIFY(dlg);
    // Apply with nothing selected does nothing.
    dlg->txtWeap->setText("Orphan");
    dlg->cmdChgLst->click();
    QCOMPARE(dlg->lstWeap->item(0)->text(), QStringLiteral("Fists"));
    QVERIFY(m_prompts.asked.isEmpty());

    // A double quote cannot be stored in a list file.
    dlg->lstWeap->setCurrentRow(0);
    dlg->txtWeap->setText("The \"Boss\"");
    dlg->cmdChgLst->click();
    QCOMPARE(dlg->lstWeap->item(0)->text(), QStringLiteral("Fists"));
    QCOMPARE(m_prompts.asked.size(), 1);
    QVERIFY(m_prompts.asked[0].text.contains("double quote"));

    // A list that cannot be read: a message naming it, and no dialog.
    frmEditWeap broken(m_prompts, m_programDir.path());
    QVERIFY(writeFile(m_classDir.filePath("weap_bad.dat"), "1,\"A\"\r\nx,\"B\"\r\n"));
    QVERIFY(!broken.SetWeap(m_classDir.path() + "/", "weap_bad.dat", "bad.qnf"));
    QCOMPARE(m_prompts.asked.size(), 2);
    QVERIFY2(m_prompts.asked[1].text.contains(m_classDir.filePath("weap_bad.dat") + " cannot be edited: line 2: record 2"),
             qPrintable(m_prompts.asked[1].text));
    QCOMPARE(m_prompts.asked[1].icon, Prompts::Icon::Critical);

    // A list a text editor saved as UTF-8 with its mark: read as UTF-8, and the user is
    // told that it will be saved in Windows-1252.
    frmEditWeap utf8(m_prompts, m_programDir.path());
    QVERIFY(writeFile(m_classDir.filePath("weap_utf8.dat"), "\xEF\xBB\xBF" "1,\"Caf\xC3\xA9\"\r\n"));
    QVERIFY(utf8.SetWeap(m_classDir.path() + "/", "weap_utf8.dat", "utf8.qnf"));
    QCOMPARE(utf8.lstWeap->item(0)->text(), QStringLiteral("Caf\u00e9"));
    QCOMPARE(m_prompts.asked.size(), 3);
    QCOMPARE(m_prompts.asked[2].text, "The weapon list " + m_classDir.filePath("weap_utf8.dat") + ": " +
                                          ansi::utf8Note(true) + ".");
    m_prompts.asked.removeLast();

    // A failed write says why and keeps the dialog open.
    frmEditWeap lost(m_prompts, m_programDir.path());
    QVERIFY(lost.SetWeap(m_classDir.path() + "/no/such/folder/", "weap.dat", "sniper.qnf"));
    lost.cmdOk->click();
    QCOMPARE(lost.result(), int(QDialog::Rejected));
    QCOMPARE(m_prompts.asked.size(), 3);
    QVERIFY(m_prompts.asked[2].text.startsWith("The weapon list " + m_classDir.path() + "/no/such/folder/weap_sniper.dat could not be saved"));
}

namespace {

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 32));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    return p;
}

// Restores the application palette whatever the test's outcome.
struct PaletteScope {
    QPalette saved = QApplication::palette();
    explicit PaletteScope(const QPalette &p) { QApplication::setPalette(p); }
    ~PaletteScope() { QApplication::setPalette(saved); }
};

} // namespace

void TestDialogs::linksReadOnLightAndDarkPalettes()
{
    // The measure itself: black on white is the maximum, a colour on itself the minimum.
    QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white) * 100), 2100);
    QCOMPARE(contrastRatio(QColor(0, 0, 255), QColor(0, 0, 255)), 1.0);
    // Pure blue where it reads, something lighter where it does not.
    QCOMPARE(linkColour(Qt::white), QColor(0, 0, 255));
    QCOMPARE(linkColour(QColor(240, 240, 240)), QColor(0, 0, 255));
    for (const QColor &dark : {QColor(45, 45, 48), QColor(0, 0, 0), QColor(30, 30, 90)}) {
        const QColor c = linkColour(dark);
        QVERIFY2(contrastRatio(c, dark) >= 4.5, qPrintable(dark.name()));
        QVERIFY(c.blue() >= c.red() && c.blue() >= c.green()); // still a blue
    }

    frmProp prop(m_shell, m_prompts);
    prop.show();
    QCOMPARE(prop.lblAuthEmail->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    frmAbout about(m_shell, m_prompts);
    about.show();
    {
        PaletteScope dark(darkPalette());
        QCoreApplication::processEvents();
        // The desktop turning dark reaches labels already on screen.
        for (const LinkLabel *link : {prop.lblAuthEmail, prop.lblLastAuthWebsite}) {
            const QPalette pal = link->palette();
            QVERIFY(contrastRatio(pal.color(QPalette::WindowText), pal.color(QPalette::Window)) >= 4.5);
            QVERIFY(pal.color(QPalette::WindowText) != QColor(0, 0, 255));
        }
        // The about box's texts stand on its light picture, not on the window's colour.
        frmAbout darkAbout(m_shell, m_prompts);
        darkAbout.show();
        for (const frmAbout *box : {&about, &darkAbout}) {
            const auto *email = box->findChild<LinkLabel *>(QStringLiteral("lblEmail"));
            QVERIFY(email);
            QCOMPARE(email->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            const auto *version = box->findChild<QLabel *>(QStringLiteral("lblVersion"));
            QCOMPARE(version->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
    }
    QCoreApplication::processEvents();
    // And back to light.
    QCOMPARE(prop.lblAuthEmail->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

// The program's icons decode a picture when it is first asked for: each picture, at every
// size, mode, state and screen scale, painted too, is the one Qt's icon of every file
// gives, also at sizes between the files' and beyond them.
void TestDialogs::iconsAsQtMakesThem()
{
    const QList<std::pair<QString, QIcon>> icons = {{"new", icons::toolbarIcon("new")},
                                                    {"recent3", icons::toolbarIcon("recent3")},
                                                    {"class", icons::classIcon()},
                                                    {"quorlan", icons::appIcon()}};
    int compared = 0;
    for (const auto &[name, lazy] : icons) {
        const QIcon eager = icons::decodedAtOnce(name);
        QVERIFY2(!eager.isNull() && !lazy.isNull(), qPrintable(name));
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
            for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                QCOMPARE(lazy.availableSizes(mode, state), eager.availableSizes(mode, state));
                for (const int side : {8, 16, 20, 24, 32, 40, 48, 64, 100}) {
                    const QSize size(side, side);
                    QCOMPARE(lazy.actualSize(size, mode, state), eager.actualSize(size, mode, state));
                    for (const qreal dpr : {1.0, 1.5, 2.0}) {
                        const QPixmap a = lazy.pixmap(size, dpr, mode, state), b = eager.pixmap(size, dpr, mode, state);
                        const QString where = name + QStringLiteral(" %1 at %2, mode %3, state %4").arg(side).arg(dpr).arg(int(mode)).arg(int(state));
                        QVERIFY2(a.toImage() == b.toImage() && a.devicePixelRatio() == b.devicePixelRatio(), qPrintable(where));
                        ++compared;
                    }
                }
            }
        for (const qreal dpr : {1.0, 2.0}) {
            QImage a(40, 30, QImage::Format_ARGB32_Premultiplied), b = a;
            a.setDevicePixelRatio(dpr);
            b.setDevicePixelRatio(dpr);
            a.fill(Qt::transparent);
            b.fill(Qt::transparent);
            {
                QPainter pa(&a), pb(&b);
                lazy.paint(&pa, QRect(2, 3, 24, 24), Qt::AlignCenter, QIcon::Disabled);
                eager.paint(&pb, QRect(2, 3, 24, 24), Qt::AlignCenter, QIcon::Disabled);
                lazy.paint(&pa, QRect(0, 0, 13, 17));
                eager.paint(&pb, QRect(0, 0, 13, 17));
            }
            QVERIFY2(a == b, qPrintable(name));
        }
    }
    QCOMPARE(compared, 4 * 8 * 9 * 3);
}

QTEST_MAIN(TestDialogs)

// From the keyboard: Enter on the button that has the focus presses it, as Space does,
// also in the dialogs where Enter in a text field must press no button.
void TestDialogs::enterPressesTheFocusedButton()
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The weapon list editor opens with the focus on Cancel.
        QFile::remove(m_classDir.filePath("weap_sniper.dat")); // left by the tests before
        auto dlg = weapEditor("1,\"Fists\"\r\n");
        QVERIFY(dlg);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QCOMPARE(QApplication::focusWidget(), dlg->cmdCancel);
        QTest::keyClick(dlg->cmdCancel, key);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(m_classDir.filePath("weap_sniper.dat")));

        dlg = weapEditor("1,\"Fists\"\r\n");
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        dlg->cmdOk->setFocus();
        QTest::keyClick(dlg->cmdOk, key);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(QFile::remove(m_classDir.filePath("weap_sniper.dat")));
    }

    // Options: Enter on "..." opens the chooser for that folder, not OK.
    struct Counting : FolderChooser {
        QList<int> asked;
        void choose(frmOptions &, int i) override { asked << i; }
    } chooser;
    ModuleValues v;
    frmOptions dlg(v, chooser);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.tbsOptions->setCurrentIndex(1);
    dlg.cmdShowDir[2]->setFocus();
    QTest::keyClick(dlg.cmdShowDir[2], Qt::Key_Return);
    QCOMPARE(chooser.asked, QList<int>{2});
    QVERIFY(dlg.isVisible());
    QCOMPARE(v.AuthInfoName, QString()); // OK was not pressed
}

#include "tst_dialogs.moc"
