// SPDX-License-Identifier: GPL-3.0-or-later
// Every window from the keyboard and through a screen reader: each input control has its
// object name and a name a screen reader can say, and Tab reaches every control that can
// take the focus, page by page in the class window.

#include "allwindows.h"
#include "linklabel.h"
#include "uistyle.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFontInfo>
#include <QPainter>
#include <QToolTip>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>

namespace {

bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const LinkLabel *>(w) || qobject_cast<const QTabBar *>(w);
}

// Parts that Qt builds inside a control (a combination box's edit, a tab strip's scroll
// buttons, a list's header and scroll bars, a toolbar's overflow button) are the control's
// own business: the control carries the name.
bool isPartOfAnother(const QWidget *w, const QWidget *window)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QLineEdit *>(p)
            || qobject_cast<const QTabBar *>(p) || qobject_cast<const QAbstractItemView *>(p)
            || qobject_cast<const QScrollBar *>(p) || qobject_cast<const QHeaderView *>(p))
            return true;
    return false;
}

QList<QWidget *> inputsOf(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (isInput(w) && !isPartOfAnother(w, window))
            out << w;
    return out;
}

QString describe(const QWidget *w)
{
    return QStringLiteral("%1 %2 in %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             w->window()->objectName());
}

QString spokenName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

// The control a focus widget stands for (an editable box's edit stands for the box).
QWidget *standsFor(QWidget *focus, const QList<QWidget *> &controls)
{
    for (QWidget *w = focus; w; w = w->parentWidget())
        if (controls.contains(w))
            return w;
    return focus;
}

bool takesTab(const QWidget *w, const QWidget *window)
{
    return w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// Presses Tab from the first control until the focus comes round again; returns the
// controls that were never reached.
QStringList unreachedByTab(QWidget *window, const QList<QWidget *> &controls)
{
    QList<QWidget *> wanted;
    for (QWidget *w : controls)
        if (takesTab(w, window))
            wanted << w;
    if (wanted.isEmpty())
        return {QStringLiteral("no control of %1 takes the focus").arg(window->objectName())};
    wanted.first()->setFocus(Qt::TabFocusReason);
    QSet<QWidget *> reached{standsFor(QApplication::focusWidget(), controls)};
    for (int i = 0; i < 3 * int(controls.size()) + 10; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
        reached.insert(standsFor(QApplication::focusWidget(), controls));
    }
    QStringList missing;
    for (QWidget *w : wanted)
        if (!reached.contains(w))
            missing << describe(w);
    return missing;
}

bool activate(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Controls of a dialog that the keyboard cannot reach at all. The version checker's
// fractal button is meant to have no tab stop: it is a hidden extra.
QStringList withoutTabStop(const QList<QWidget *> &controls)
{
    QStringList out;
    for (QWidget *w : controls)
        if (!(w->focusPolicy() & Qt::TabFocus) && w->objectName() != QLatin1String("cmdFractal"))
            out << describe(w);
    return out;
}

QStringList unnamed(const QList<QWidget *> &controls)
{
    QStringList out;
    for (QWidget *w : controls) {
        if (w->objectName().isEmpty())
            out << describe(w) + QStringLiteral(": no object name");
        if (spokenName(w).isEmpty())
            out << describe(w) + QStringLiteral(": no accessible name");
    }
    return out;
}

} // namespace

class tst_Access : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classWindowControlsAreNamedAndReachedPageByPage()
    {
        AllWindows app;
        QVERIFY(activate(app.main.get()));
        frmDocument *doc = app.document();
        QVERIFY(doc);
        const QList<QWidget *> controls = inputsOf(doc);
        QVERIFY(controls.size() >= 73); // the fields of the five pages and the tab strip
        const QStringList nameless = unnamed(controls);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char('\n'))));
        // Repeated captions are told apart by their group.
        const QStringList stopless = withoutTabStop(controls);
        QVERIFY2(stopless.isEmpty(), qPrintable(stopless.join(QLatin1Char('\n'))));
        QCOMPARE(spokenName(doc->findChild<QWidget *>(QStringLiteral("cmbItem_3"))),
                 QStringLiteral("Item, Group #4"));
        for (int page = 0; page < doc->tbsQN->count(); ++page) {
            doc->tbsQN->setCurrentIndex(page);
            const QStringList missing = unreachedByTab(app.main.get(), controls);
            QVERIFY2(missing.isEmpty(), qPrintable(doc->tbsQN->tabText(page) + QLatin1Char('\n')
                                                   + missing.join(QLatin1Char('\n'))));
        }
    }

    void mainWindowControlsAreNamed()
    {
        AllWindows app;
        QVERIFY(activate(app.main.get()));
        QList<QWidget *> controls;
        for (QWidget *w : inputsOf(app.main.get()))
            if (!app.document()->isAncestorOf(w))
                controls << w;
        QVERIFY(!controls.isEmpty());
        const QStringList nameless = unnamed(controls);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char('\n'))));
    }

    void statusReportsReachScreenReaders()
    {
        AllWindows app;
        QVERIFY(activate(app.main.get()));
        QLabel *text = app.main->sbPanels[0];
        QVERIFY(app.main->saveDocument(app.document(), app.dir.filePath(QStringLiteral("s.qnf")),
                                       QStringLiteral("s.qnf")));
        // Each panel is read by what it says.
        QCOMPARE(spokenName(text), QStringLiteral(".qnf file saved"));
        app.clock.at = app.clock.at.addDays(1);
        app.main->updateClock();
        QCOMPARE(spokenName(app.main->sbPanels[1]), app.main->sbPanels[1]->text());
        QCOMPARE(spokenName(app.main->sbPanels[2]), app.main->sbPanels[2]->text());
        QVERIFY(!app.main->sbPanels[1]->text().isEmpty());
    }

    void dialogControlsAreNamedAndReachedByTab()
    {
        AllWindows app;
        AllWindows::Dialogs dialogs = app.dialogs();
        for (QWidget *dialog : dialogs.all) {
            const QList<QWidget *> controls = inputsOf(dialog);
            QVERIFY2(!controls.isEmpty(), qPrintable(dialog->objectName()));
            const QStringList nameless = unnamed(controls);
            QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char('\n'))));
            const QStringList stopless = withoutTabStop(controls);
            QVERIFY2(stopless.isEmpty(), qPrintable(stopless.join(QLatin1Char('\n'))));
            QVERIFY2(activate(dialog), qPrintable(dialog->objectName()));
            // Every page of a dialog with tabs.
            QTabBar *tabs = dialog->findChild<QTabBar *>();
            const int pages = tabs ? tabs->count() : 1;
            for (int page = 0; page < pages; ++page) {
                if (tabs)
                    tabs->setCurrentIndex(page);
                const QStringList missing = unreachedByTab(dialog, controls);
                QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
            }
            dialog->hide();
        }
    }

    // The one font is a face asked for, installed, and draws every letter of the windows'
    // captions with ink of its own, and a gap for a blank (Wine drew Liberation Sans without
    // its capital I: "Author  nfo", " mport from .per...").
    void oneFontDrawsEveryLetter()
    {
        const QFont one = uistyle::font();
        QCOMPARE(QFontInfo(one).family(), QFontInfo(QFont(QFontInfo(one).family())).family());
        QVERIFY2(uistyle::families().contains(QFontInfo(one).family()), qPrintable(QFontInfo(one).family()));
        auto inked = [&](const QString &text, QFont f) {
            QImage img(200, 40, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(QPoint(4, 28), text);
            p.end();
            QList<int> columns; // the columns with ink, left to right
            for (int x = 0; x < img.width(); ++x)
                for (int y = 0; y < img.height(); ++y)
                    if (qGray(img.pixel(x, y)) < 200) {
                        columns << x;
                        break;
                    }
            return columns;
        };
        QFont underlined = one;
        underlined.setUnderline(true); // as a shortcut's letter is drawn
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        QStringList blank;
        for (const QChar c : letters)
            for (const QFont &f : {one, underlined})
                if (inked(QString(c), f).isEmpty() && !blank.contains(QString(c)))
                    blank << QString(c);
        QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QLatin1Char(' '))));
        // "I I": two strokes with a gap between them, wider than the gap in "II".
        auto widestGap = [](const QList<int> &cols) {
            int gap = 0;
            for (qsizetype i = 1; i < cols.size(); ++i)
                gap = std::max(gap, cols[i] - cols[i - 1]);
            return gap;
        };
        QVERIFY(widestGap(inked(QStringLiteral("I I"), one)) > widestGap(inked(QStringLiteral("II"), one)));
    }

    // Tooltips are drawn in the palette's tooltip colours, whatever colour group the tip
    // window is in.
    void tooltipsTakeThePalettesColours()
    {
        uistyle::apply(*qApp);
        QWidget w;
        w.resize(200, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QToolTip::showText(w.mapToGlobal(QPoint(20, 20)), QStringLiteral("Open Class"), &w);
        QWidget *tip = nullptr;
        QTRY_VERIFY((tip = [] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->inherits("QTipLabel") && t->isVisible())
                    return t;
            return static_cast<QWidget *>(nullptr);
        }()) != nullptr);
        const QColor text = QApplication::palette().color(QPalette::ToolTipText);
        const QColor base = QApplication::palette().color(QPalette::ToolTipBase);
        QVERIFY(qAbs(qGray(text.rgb()) - qGray(base.rgb())) > 100);
        const QImage img = tip->grab().toImage();
        auto distance = [](QRgb a, const QColor &b) {
            return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue());
        };
        int inText = 0, inBase = 0; // pixels nearer the text colour, and of the background's
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb px = img.pixel(x, y);
                inText += distance(px, text) < distance(px, base);
                inBase += distance(px, base) < 60;
            }
        QVERIFY2(inBase > img.width() * img.height() / 2, qPrintable(QString::number(inBase)));
        QVERIFY2(inText > 10, qPrintable(QString::number(inText)));
        QToolTip::hideText();
    }

    // Last, as it sets the program's look for the rest of the run: every window and every
    // text in it uses the one font, as the program sets it.
    void oneFontEverywhere()
    {
        uistyle::apply(*qApp);
        const QFont one = uistyle::font();
        QVERIFY(one.pointSizeF() > 0); // in points: it grows with the screen's scale
        AllWindows app;
        AllWindows::Dialogs dialogs = app.dialogs();
        std::vector<QWidget *> windows;
        for (QWidget *w : dialogs.all)
            if (w->objectName() != QLatin1String("VersionDialog")) // the version checker's own look
                windows.push_back(w);
        windows.push_back(app.main.get());
        QStringList odd;
        for (QWidget *window : windows) {
            QList<QWidget *> widgets = window->findChildren<QWidget *>();
            widgets << window;
            for (QWidget *w : widgets) {
                const QFont f = w->font();
                // A class window may make the font smaller, until its captions fit (the
                // text metrics of Windows are wider than those of Linux): inside one, its
                // own size is the size.
                qreal size = one.pointSizeF();
                for (QWidget *p = w; p; p = p->parentWidget())
                    if (p->inherits("frmDocument")) {
                        size = p->font().pointSizeF();
                        if (size > one.pointSizeF())
                            odd << QStringLiteral("%1: larger than the one font").arg(describe(p));
                        break;
                    }
                if (f.family() != one.family() || f.pointSizeF() != size)
                    odd << QStringLiteral("%1: %2 %3 pt").arg(describe(w), f.family()).arg(f.pointSizeF());
            }
        }
        QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 20).join(QLatin1Char('\n'))));
        // In that font every wrapped text shows whole in its place.
        QStringList cut;
        for (QWidget *window : windows)
            for (QLabel *l : window->findChildren<QLabel *>())
                if (l->wordWrap() && !l->text().isEmpty() && l->heightForWidth(l->width()) > l->height())
                    cut << QStringLiteral("%1: needs %2 pixels, has %3").arg(describe(l)).arg(l->heightForWidth(l->width())).arg(l->height());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_Access)
#include "tst_access.moc"
