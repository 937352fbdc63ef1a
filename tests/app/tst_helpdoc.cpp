// SPDX-License-Identifier: GPL-3.0-or-later
// The help document against the program it describes: every command, window, page, field
// and button the program shows is named in it; its links lead somewhere; its search finds.

#include "allwindows.h"
#include "linklabel.h"
#include "uistyle.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>

namespace {

QString helpPath()
{
    return QDir(QStringLiteral(QUORLAN_DATA_DIR)).filePath(QStringLiteral("help/quorlan.html"));
}

QString helpHtml()
{
    QFile f(helpPath());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The text a reader sees, entities resolved.
QString helpText()
{
    QTextDocument doc;
    doc.setHtml(helpHtml());
    return doc.toPlainText();
}

// A caption as the help names it: no "&" marker, no colon at the end. Repeated frames
// ("Group #1" ... "Group #10") are one caption.
QString plain(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    caption.replace(QRegularExpression(QStringLiteral("#\\d+$")), QStringLiteral("#1"));
    return caption;
}

void collectMenu(const QMenu *menu, QStringList &out)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || a->text().isEmpty())
            continue; // the recent files and the window list carry names, not commands
        if (a->objectName().startsWith(QLatin1String("mnuWindowList")))
            continue;
        out << plain(a->text());
        if (a->menu())
            collectMenu(a->menu(), out);
    }
}

// The captions a window shows of its own: labels beside fields, frames, tabs, buttons.
// Value labels and the long texts of the about box are content, not captions.
void collectCaptions(const QWidget *w, QStringList &out)
{
    for (const QLabel *l : w->findChildren<QLabel *>()) {
        const QString t = l->text();
        if (t.endsWith(QLatin1Char(':')))
            out << plain(t);
    }
    for (const QGroupBox *g : w->findChildren<QGroupBox *>())
        out << plain(g->title());
    for (const QTabBar *bar : w->findChildren<QTabBar *>())
        for (int i = 0; i < bar->count(); ++i)
            out << plain(bar->tabText(i));
    for (const QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (!plain(b->text()).isEmpty())
            out << plain(b->text());
}

QStringList missingFrom(const QString &text, const QStringList &names)
{
    QStringList missing;
    for (const QString &n : QSet<QString>(names.cbegin(), names.cend()))
        if (!n.isEmpty() && !text.contains(n))
            missing << n;
    missing.sort();
    return missing;
}

} // namespace

class tst_HelpDoc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesEveryMenuEntryAndToolbarButton()
    {
        AllWindows app;
        QStringList names;
        for (QAction *top : app.main->menuBar()->actions()) {
            names << plain(top->text());
            collectMenu(top->menu(), names);
        }
        QVERIFY(names.contains(QStringLiteral("Export to .per")));
        QVERIFY(names.contains(QStringLiteral("Search For Help On...")));
        for (const QToolBar *bar : app.main->findChildren<QToolBar *>())
            for (QAction *a : bar->actions())
                if (!a->toolTip().isEmpty() && !a->isSeparator())
                    names << a->toolTip();
        QVERIFY(names.contains(QStringLiteral("Quorlan Options")));
        const QStringList missing = missingFrom(helpText(), names);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
    }

    void namesEveryWindowAndItsCaptions()
    {
        AllWindows app;
        // The main caption, without the active class window's caption after it.
        QStringList names{app.main->windowTitle().section(QStringLiteral(" - "), 0, 0)};
        QVERIFY(app.document());
        names << plain(app.document()->windowTitle()); // "Class 1": the class window's name
        collectCaptions(app.document(), names);
        AllWindows::Dialogs dialogs = app.dialogs();
        for (QWidget *w : dialogs.all) {
            names << w->windowTitle();
            if (!qobject_cast<frmAbout *>(w))
                collectCaptions(w, names);
        }
        for (const char *expected : {"Quorlan by Ashwell", "Options", "Choose Directory", "Properties",
                                     "Edit Weap.dat", "About Quorlan", "Version Checker", "Quorlan Help",
                                     "Force Chain Lightning", "Minimum Mana", "Extraction Directory",
                                     "Weap file"})
            QVERIFY2(names.contains(QLatin1String(expected)), expected);
        const QStringList missing = missingFrom(helpText(), names);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
    }

    void everyInternalLinkResolves()
    {
        const QString html = helpHtml();
        QVERIFY(!html.isEmpty());
        QSet<QString> anchors;
        static const QRegularExpression anchorRx(QStringLiteral("\\b(?:name|id)=\"([^\"]+)\""));
        for (const auto &m : anchorRx.globalMatch(html))
            anchors.insert(m.captured(1));
        static const QRegularExpression linkRx(QStringLiteral("href=\"#([^\"]*)\""));
        QStringList broken;
        int links = 0;
        for (const auto &m : linkRx.globalMatch(html)) {
            ++links;
            if (!anchors.contains(m.captured(1)))
                broken << m.captured(1);
        }
        QVERIFY(links > 20);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral(", "))));
        // The Contents command and button scroll to this one.
        QVERIFY(anchors.contains(QStringLiteral("contents")));
    }

    // Over a small main window at the screen's edge the help opens whole on the screen.
    void helpOpensOnTheScreen()
    {
        QWidget owner;
        owner.setGeometry(QRect(QPoint(0, 0), QSize(300, 200)));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        DocumentHelp help{QStringLiteral(QUORLAN_DATA_DIR)};
        QVERIFY(help.show(&owner, QStringLiteral("QUORLAN.HLP"), HelpLayer::kContents));
        QWidget *shown = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("HelpWindow") && top->isVisible())
                shown = top;
        QVERIFY(shown);
        const QRect avail = owner.screen()->availableGeometry();
        QVERIFY2(avail.contains(shown->frameGeometry()), qPrintable(QStringLiteral("%1,%2").arg(shown->x()).arg(shown->y())));
        shown->close();
    }

    void searchFindsWordsAndWraps()
    {
        HelpWindow w;
        QVERIFY(w.load(helpPath(), nullptr));
        w.show();
        QLineEdit *field = w.searchField();
        const auto search = [&](const QString &word) {
            field->setText(word);
            QTest::keyClick(field, Qt::Key_Return);
            return w.browser()->textCursor();
        };
        const QTextCursor first = search(QStringLiteral("Extraction Directory"));
        // The search does not mind letter case.
        QCOMPARE(first.selectedText().toLower(), QStringLiteral("extraction directory"));
        const QTextCursor second = search(QStringLiteral("Extraction Directory"));
        QCOMPARE(second.selectedText().toLower(), QStringLiteral("extraction directory"));
        QVERIFY(second.position() > first.position());
        // Past the last place it starts from the top again.
        int guard = 0;
        QTextCursor c = second;
        while (c.position() >= second.position() && ++guard < 50)
            c = search(QStringLiteral("Extraction Directory"));
        QVERIFY(guard < 50);
        QCOMPARE(c.position(), first.position());

        search(QStringLiteral("xyzzy-nowhere"));
        bool told = false;
        for (const QLabel *l : w.findChildren<QLabel *>())
            told = told || l->text() == QLatin1String("Not found");
        QVERIFY(told);
    }

    void linksReadOnLightAndDarkPages()
    {
        HelpWindow w;
        QVERIFY(w.load(helpPath(), nullptr));
        w.show();
        // The colour the links are drawn in, against the page's background.
        const auto readable = [&] {
            const QColor page = w.browser()->palette().color(QPalette::Base);
            int links = 0;
            for (QTextBlock b = w.browser()->document()->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat f = it.fragment().charFormat();
                    if (!f.isAnchor() || f.anchorHref().isEmpty())
                        continue;
                    ++links;
                    if (contrastRatio(f.foreground().color(), page) < 4.5)
                        return false;
                }
            return links > 20;
        };
        QVERIFY(readable());
        const QPalette saved = QApplication::palette();
        QPalette dark = saved;
        dark.setColor(QPalette::Base, QColor(30, 30, 32));
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Link, QColor(0, 0, 255)); // a theme that kept the classic blue
        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
        const bool onDark = readable();
        QApplication::setPalette(saved);
        QCoreApplication::processEvents();
        QVERIFY(onDark);
        QVERIFY(readable());
    }

    // The text is in the program's font, the examples in a fixed-pitch face: neither falls
    // back to a face nobody asked for (a serif one, under Wine).
    void textIsInTheProgramsFont()
    {
        qApp->setFont(uistyle::font());
        HelpWindow w;
        QVERIFY(w.load(helpPath(), nullptr));
        int text = 0, code = 0;
        for (QTextBlock b = w.browser()->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QFont f = it.fragment().charFormat().font();
                const QString face = QFontInfo(f).family();
                if (QFontInfo(f).fixedPitch()) {
                    ++code;
                    continue;
                }
                ++text;
                QVERIFY2(uistyle::families().contains(face),
                         qPrintable(face + QStringLiteral(": ") + it.fragment().text().left(40)));
            }
        QVERIFY(text > 100);
        QVERIFY(code > 10);
    }
};

QTEST_MAIN(tst_HelpDoc)
#include "tst_helpdoc.moc"
