// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkerlook.h"
#include "dialogunits.h"
#include "fractal.h"
#include "versiondialog.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>

#include <functional>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct Shown {
    QMessageBox::Icon icon;
    QString text;
};

// Records every message instead of showing it; `during` runs while the
// message would be on screen.
struct Recorder : Messages {
    QList<Shown> shown;
    std::function<void(QWidget *)> during;

    void show(QWidget *parent, QMessageBox::Icon icon, const QString &text) override
    {
        shown.append({icon, text});
        if (during)
            during(parent);
    }
};

} // namespace

class tst_VersionDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dialogUnits();
    void listsFilesDat();
    void rowStatesInWords();
    void missingFilesDat();
    void cellsShowTheirWholeText();
    void doneEndsTheDialog();
    void fractalButton();
    void discsAreRingedAndSharp();
    void tooltipsTakeThePalettesColours();
    void tooltipsAreInTheDialogsFont();
};

// The program's own look, as the checker sets it at start.
void tst_VersionDialog::initTestCase()
{
    checkerlook::apply(*qApp);
}

void tst_VersionDialog::dialogUnits()
{
    // The classic 8-point dialog font: 6 pixels average width, 13 high.
    const DialogUnits du(6, 13);
    QCOMPARE(du.size(242, 126), QSize(363, 205));
    QCOMPARE(du.rect(2, 3, 237, 102), QRect(3, 5, 356, 166));
    QCOMPARE(du.rect(189, 109, 50, 14), QRect(284, 177, 75, 23));
}

void tst_VersionDialog::listsFilesDat()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    // Libraries as each platform has them: on Windows DLLs with version resources, on
    // Linux shared libraries whose version is in their real file names.
#ifdef Q_OS_WIN
    if (!VERSION_FIXTURES_BUILT)
        QSKIP("the mingw-w64 binutils were not installed, so no PE fixtures were built");
    const QString fixtures = QStringLiteral(VERSION_FIXTURE_DIR "/");
    QVERIFY(QFile::copy(fixtures + "german-64.dll", root.filePath("new.dll")));
    QVERIFY(QFile::copy(fixtures + "languages-64.dll", root.filePath("old.dll")));
    QVERIFY(QFile::copy(fixtures + "noresources-64.dll", root.filePath("none.dll")));
    const char *newName = "new.dll", *newVersion = "7.0", *newNeeded = "7.0", *oldName = "old.dll", *oldVersion = "4.0",
               *noneName = "none.dll";
#else
    const QByteArray elf = QByteArrayLiteral("\x7f" "ELF\x02\x01\x01");
    QVERIFY(writeFile(root.filePath("libnew.so.6.4.2"), elf));
    QVERIFY(QFile::link(root.filePath("libnew.so.6.4.2"), root.filePath("libnew.so.6")));
    QVERIFY(writeFile(root.filePath("libold.so.5.9"), elf));
    QVERIFY(QFile::link(root.filePath("libold.so.5.9"), root.filePath("libold.so.5")));
    QVERIFY(writeFile(root.filePath("libnone.so"), elf));
    const char *newName = "libnew.so.6", *newVersion = "6.4.2", *newNeeded = "6.4", *oldName = "libold.so.5", *oldVersion = "5.9",
               *noneName = "libnone.so";
#endif
    QVERIFY(writeFile(root.filePath("files.dat"), QByteArray("; what the editor needs\r\n")
                                                      + newName + "\t" + newNeeded + "\r\n"
                                                      "\r\n"
                                                      + oldName + "\t6.0\r\n"
                                                      + noneName + "\t1.0\r\n"
                                                      "nowhere.dll\t1.0\r\n"
                                                      + newName + "\r\n"));
    Recorder recorder;
    VersionDialog dialog({dir.path(), &recorder});
    QVERIFY(recorder.shown.isEmpty());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Version Checker"));
    QVERIFY(!dialog.windowIcon().isNull());

    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("List2"));
    QVERIFY(list);
    QCOMPARE(list->columnCount(), 3);
    const QStringList headings{"FileName", "FileVersion", "NeedVersion"};
    const int widths[] = {150, 75, 75};
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(list->headerItem()->text(c), headings[c]);
        QCOMPARE(list->columnWidth(c), widths[c]);
    }
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);

    const struct {
        const char *name;
        const char *found;
        const char *needed;
        bool satisfied;
    } rows[] = {
        {newName, newVersion, newNeeded, true},
        {oldName, oldVersion, "6.0", false},
        {noneName, "-", "1.0", false},
        {"nowhere.dll", "-", "1.0", false},
        {newName, newVersion, "", true},
    };
    QCOMPARE(list->topLevelItemCount(), int(std::size(rows)));
    for (int r = 0; r < int(std::size(rows)); ++r) {
        const QTreeWidgetItem *item = list->topLevelItem(r);
        QCOMPARE(item->text(VersionDialog::FileNameColumn), QString::fromLatin1(rows[r].name));
        QCOMPARE(item->text(VersionDialog::FileVersionColumn), QString::fromLatin1(rows[r].found));
        QCOMPARE(item->text(VersionDialog::NeedVersionColumn), QString::fromLatin1(rows[r].needed));
        QCOMPARE(item->data(VersionDialog::FileNameColumn, Qt::UserRole).toBool(), rows[r].satisfied);
        // The disc: green for good enough, red otherwise.
        const QImage disc = item->icon(VersionDialog::FileNameColumn).pixmap(14, 14).toImage();
        const QColor centre = disc.pixelColor(7, 7);
        QVERIFY(rows[r].satisfied ? centre.green() > centre.red() : centre.red() > centre.green());
        QCOMPARE(disc.pixelColor(0, 0).alpha(), 0);
    }

    auto *done = dialog.findChild<QPushButton *>(QStringLiteral("cmdDone"));
    QVERIFY(done);
    QCOMPARE(done->text(), QStringLiteral("Done"));
    QVERIFY(done->isDefault());
    auto *fractalButton = dialog.findChild<QPushButton *>(QStringLiteral("cmdFractal"));
    QVERIFY(fractalButton);
    QVERIFY(fractalButton->text().isEmpty());
    // No caption, so a tooltip and a name say what it does.
    QVERIFY(!fractalButton->toolTip().isEmpty());
    QVERIFY(!fractalButton->accessibleName().isEmpty());
    QVERIFY(fractalButton->isFlat());
    QCOMPARE(fractalButton->focusPolicy(), Qt::NoFocus);
    // The button lies in the lower left corner, below the list.
    QVERIFY(fractalButton->geometry().top() > list->geometry().bottom());
    QVERIFY(fractalButton->geometry().right() < done->geometry().left());
}

// What each row's disc shows, a screen reader hears: the row's first cell is
// named with the state, and every cell describes it. The files are the PE
// fixtures, which the checker reads on every platform.
void tst_VersionDialog::rowStatesInWords()
{
    if (!VERSION_FIXTURES_BUILT)
        QSKIP("the mingw-w64 binutils were not installed, so no PE fixtures were built");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    const QString fixtures = QStringLiteral(VERSION_FIXTURE_DIR "/");
    const struct {
        const char *fixture; // copied in as <name>.dll; none for a file that is not there
        const char *name;
        const char *needed;
        const char *state;
    } rows[] = {
        {"us1252-64.dll", "new.dll", "5.0", "satisfied"},
        {"languages-64.dll", "old.dll", "5.0", "older than needed"}, // 4.0
        {"letter-64.dll", "letter.dll", "1.0", "no version"},        // found "?"
        {"unicodeonly-64.dll", "unicode.dll", "1.0", "satisfied"},  // the Unicode table's 1.0
        {"notranslated-64.dll", "other.dll", "1.0", "no version"},  // found "?"
        {"noresources-64.dll", "bare.dll", "1.0", "no version"},    // found "-", the file there
        {nullptr, "nowhere.dll", "1.0", "not found"},                // found "-"
    };
    QByteArray lines;
    for (const auto &r : rows) {
        if (r.fixture)
            QVERIFY(QFile::copy(fixtures + QLatin1String(r.fixture), root.filePath(QLatin1String(r.name))));
        lines += QByteArray(r.name) + '\t' + r.needed + "\r\n";
    }
    QVERIFY(writeFile(root.filePath("files.dat"), lines));
    Recorder recorder;
    VersionDialog dialog({dir.path(), &recorder});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("List2"));
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), int(std::size(rows)));
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(list);
    QVERIFY(access && access->tableInterface());
    for (int r = 0; r < int(std::size(rows)); ++r) {
        const QString state = QString::fromLatin1(rows[r].state);
        for (int c = 0; c < 3; ++c) {
            QAccessibleInterface *cell = access->tableInterface()->cellAt(r, c);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Description), state);
            const QString shown = list->topLevelItem(r)->text(c);
            QCOMPARE(cell->text(QAccessible::Name),
                     c == VersionDialog::FileNameColumn ? shown + QStringLiteral(", ") + state : shown);
        }
    }
}

void tst_VersionDialog::missingFilesDat()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Recorder recorder;
    VersionDialog dialog({dir.path(), &recorder});
    QCOMPARE(recorder.shown.size(), 1);
    QCOMPARE(recorder.shown[0].icon, QMessageBox::Warning);
    QVERIFY(recorder.shown[0].text.contains(QDir::toNativeSeparators(QDir(dir.path()).filePath("files.dat"))));
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("List2"));
    QVERIFY(list);
    QCOMPARE(list->columnCount(), 3);
    QCOMPARE(list->topLevelItemCount(), 0);
}

// The columns cut long texts; each cell's tooltip holds its whole text, shown
// as plain text whatever characters it has.
void tst_VersionDialog::cellsShowTheirWholeText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Windows-1252 bytes: a name that looks like markup, an entity, blanks.
    QVERIFY(writeFile(QDir(dir.path()).filePath("files.dat"),
                      "<b>bold</b> &amp;  two\xa0" "blanks.dll\t10.0.18362.1350 <i>\r\n"));
    Recorder recorder;
    VersionDialog dialog({dir.path(), &recorder});
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("List2"));
    QVERIFY(list && list->topLevelItemCount() == 1);
    const QTreeWidgetItem *item = list->topLevelItem(0);
    for (int c = 0; c < 3; ++c) {
        const QString text = item->text(c);
        const QString tip = item->toolTip(c);
        QVERIFY2(!tip.isEmpty(), qPrintable(text));
        // QToolTip shows rich text when the text might be rich: what it shows is the text.
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        QCOMPARE(shown.toRawText(), text); // toPlainText() would make the no-break blank a blank
        // And the column is wide enough to show it whole.
        const int icon = c == VersionDialog::FileNameColumn ? list->iconSize().width() : 0;
        QVERIFY2(list->fontMetrics().horizontalAdvance(text) + icon < list->columnWidth(c), qPrintable(text));
    }
    QCOMPARE(item->text(VersionDialog::NeedVersionColumn), QStringLiteral("10.0.18362.1350 <i>"));
    QCOMPARE(item->text(VersionDialog::FileNameColumn), QString::fromUtf8("<b>bold</b> &amp;  two\u00a0blanks.dll"));
}

void tst_VersionDialog::doneEndsTheDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(QDir(dir.path()).filePath("files.dat"), "a.dll\t1\r\n"));
    for (const bool byKey : {false, true}) {
        Recorder recorder;
        VersionDialog dialog({dir.path(), &recorder});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (byKey)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdDone")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

void tst_VersionDialog::fractalButton()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(QDir(dir.path()).filePath("files.dat"), "a.dll\t1\r\n"));
    Recorder recorder;
    VersionDialog dialog({dir.path(), &recorder});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("List2"));
    QVERIFY(list);

    bool listHidden = false;
    QImage shownPicture;
    recorder.during = [&](QWidget *) {
        listHidden = !list->isVisible();
        shownPicture = dialog.grab().toImage();
    };
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdFractal")), Qt::LeftButton);

    QCOMPARE(recorder.shown.size(), 1);
    QCOMPARE(recorder.shown[0].icon, QMessageBox::Information);
    static const QRegularExpression message(QStringLiteral(
        "^It took \\d+\\.\\d\\d seconds to render that Mandelbrot fractal with 2400 max iterations!$"));
    QVERIFY2(message.match(recorder.shown[0].text).hasMatch(), qPrintable(recorder.shown[0].text));
    QVERIFY(listHidden);
    QVERIFY(list->isVisible());

    // What was on screen is the picture of the plain loop, where no button covers it.
    const int w = dialog.width();
    const int h = dialog.height();
    QCOMPARE(shownPicture.size(), QSize(w, h) * shownPicture.devicePixelRatio());
    const fractal::Picture reference = fractal::renderReference(w, h);
    for (const QPoint at : {QPoint(0, 0), QPoint(w / 2, h / 2), QPoint(w / 3, h / 4), QPoint(w - 1, 0)}) {
        const int g = fractal::grey(reference.at(at.x(), at.y()));
        QCOMPARE(shownPicture.pixelColor(at * shownPicture.devicePixelRatio()), QColor(g, g, g));
    }
}

namespace {

// The drawn pixels of the disc's middle row, from its left edge inwards.
QList<QColor> fromTheLeft(const QImage &disc)
{
    QList<QColor> out;
    const int y = disc.height() / 2;
    for (int x = 0; x < disc.width() / 2; ++x)
        if (disc.pixelColor(x, y).alpha() == 255)
            out << disc.pixelColor(x, y);
    return out;
}

} // namespace

void tst_VersionDialog::discsAreRingedAndSharp()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(QDir(dir.path()).filePath("files.dat"), "nowhere.dll\t1.0\r\n"));
    Recorder recorder;
    VersionDialog dialog({dir.path(), &recorder});
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("List2"));
    QVERIFY(list && list->topLevelItemCount() == 1);
    const QIcon icon = list->topLevelItem(0)->icon(VersionDialog::FileNameColumn);

    for (qreal dpr : {1.0, 2.0}) {
        const QImage disc = icon.pixmap(QSize(14, 14), dpr).toImage();
        // Drawn for the screen's density, not scaled up from the small picture.
        QCOMPARE(disc.size(), QSize(14, 14) * dpr);
        QCOMPARE(disc.devicePixelRatio(), dpr);
        QCOMPARE(disc.pixelColor(0, 0).alpha(), 0);
        const QList<QColor> row = fromTheLeft(disc);
        QVERIFY(row.size() > 3);
        // A light ring that shows on a dark list, then the dark outline that shows on a
        // white one, then the red inside.
        const QColor darkList(30, 30, 32);
        QVERIFY2(row.first().lightnessF() > 0.8, qPrintable(row.first().name()));
        QVERIFY(qAbs(row.first().lightnessF() - darkList.lightnessF()) > 0.6);
        const int outline = int(dpr); // the ring is one point wide
        QVERIFY2(row.at(outline).lightnessF() < 0.4, qPrintable(row.at(outline).name()));
        const QColor centre = disc.pixelColor(disc.width() / 2, disc.height() / 2);
        QVERIFY(centre.red() > 2 * centre.green());
    }
}

// The dialog over a files.dat of one row, shown, with each tooltip it has: the fractal
// button's and a cell's (which is rich text). `check` is given each tip while it is shown.
static void withEachTooltip(const std::function<void(const VersionDialog &, const QString &, QWidget &)> &check)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(QDir(dir.path()).filePath("files.dat"), "a.dll\t10.0.18362.1350\r\n"));
    Recorder recorder;
    VersionDialog dialog({dir.path(), &recorder});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("cmdFractal"));
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("List2"));
    QVERIFY(button && list && list->topLevelItemCount() == 1);
    for (const QString &shown : {button->toolTip(), list->topLevelItem(0)->toolTip(VersionDialog::NeedVersionColumn)}) {
        QToolTip::showText(button->mapToGlobal(QPoint(4, 4)), shown, button);
        QPointer<QWidget> tip; // a hidden tip deletes itself
        QTRY_VERIFY((tip = [] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->inherits("QTipLabel") && t->isVisible())
                    return t;
            return static_cast<QWidget *>(nullptr);
        }()) != nullptr);
        check(dialog, shown, *tip);
        QToolTip::hideText();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!tip || !tip->isVisible());
    }
}

// Tooltips are drawn in the palette's tooltip colours, not in the theme's light grey
// letters on white (as under Wine).
void tst_VersionDialog::tooltipsTakeThePalettesColours()
{
    const QColor text = QApplication::palette().color(QPalette::ToolTipText);
    const QColor base = QApplication::palette().color(QPalette::ToolTipBase);
    QVERIFY(qAbs(qGray(text.rgb()) - qGray(base.rgb())) > 100);
    const auto distance = [](QRgb a, const QColor &b) {
        return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue());
    };
    withEachTooltip([&](const VersionDialog &, const QString &shown, QWidget &tip) {
        const QImage img = tip.grab().toImage();
        int inText = 0, inBase = 0; // pixels nearer the text colour, and of the background's
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb px = img.pixel(x, y);
                inText += distance(px, text) < distance(px, base);
                inBase += distance(px, base) < 60;
            }
        QVERIFY2(inBase > img.width() * img.height() / 2, qPrintable(shown + QStringLiteral(": ") + QString::number(inBase)));
        QVERIFY2(inText > 10, qPrintable(shown + QStringLiteral(": ") + QString::number(inText)));
    });
}

// Tooltips are in the dialog's own font, not in the face and size the system gives
// tooltips (a serif face, under Wine).
void tst_VersionDialog::tooltipsAreInTheDialogsFont()
{
    withEachTooltip([](const VersionDialog &dialog, const QString &shown, QWidget &tip) {
        QVERIFY2(QFontInfo(tip.font()).family() == QFontInfo(dialog.font()).family(),
                 qPrintable(shown + QStringLiteral(": ") + QFontInfo(tip.font()).family()));
        QCOMPARE(QFontInfo(tip.font()).pointSize(), QFontInfo(dialog.font()).pointSize());
    });
}

QTEST_MAIN(tst_VersionDialog)
#include "tst_versiondialog.moc"
