// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the start-up benchmark: the same windows quorlan shows at start-up,
// built bare. The splash window with the same picture is shown and painted first; then a
// bare main window of quorlan's size holding an MDI area with one child of a class window's
// size, in which plain Qt widgets of the same kinds and numbers as a class window holds
// are made on its one page; the splash closes and the main window is shown. It quits as soon
// as its event loop is first idle after that, writing the clock then, as quorlan does with
// QUORLAN_BENCH_EXIT_WHEN_IDLE.
//
// Usage: bench_bare_window [--main WxH] [--child WxH] [--widgets Kind=N,Kind=N,...]
#include "frmsplash.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>

#include <cstdio>

namespace {

QSize sizeArg(const QString &text, QSize fallback)
{
    const QStringList wh = text.split(QLatin1Char('x'));
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : fallback;
}

QWidget *bareWidget(const QString &kind, QWidget *parent)
{
    if (kind == QLatin1String("QLineEdit"))
        return new QLineEdit(parent);
    if (kind == QLatin1String("QComboBox")) {
        auto *c = new QComboBox(parent);
        c->setEditable(true);
        return c;
    }
    if (kind == QLatin1String("QLabel"))
        return new QLabel(QStringLiteral("Label"), parent);
    if (kind == QLatin1String("QGroupBox"))
        return new QGroupBox(QStringLiteral("Group"), parent);
    if (kind == QLatin1String("QTabBar")) {
        auto *t = new QTabBar(parent);
        for (int i = 0; i < 5; ++i)
            t->addTab(QStringLiteral("Tab %1").arg(i));
        return t;
    }
    if (kind == QLatin1String("QFrame"))
        return new QFrame(parent);
    return new QWidget(parent);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QSize mainSize(433, 433), childSize(400, 400);
    QStringList kinds;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--main"))
            mainSize = sizeArg(args[i + 1], mainSize);
        else if (args[i] == QLatin1String("--child"))
            childSize = sizeArg(args[i + 1], childSize);
        else if (args[i] == QLatin1String("--widgets"))
            kinds = args[i + 1].split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    frmSplash splash;
    splash.show();
    splash.repaint();
    QCoreApplication::processEvents();

    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    // The child goes into the area first and its widgets are made in it, as quorlan's are.
    auto *w = new QWidget;
    w->resize(childSize);
    QMdiSubWindow *sub = area->addSubWindow(w);
    for (const QString &kind : kinds) {
        const QStringList kn = kind.split(QLatin1Char('='));
        const int n = kn.size() == 2 ? kn[1].toInt() : 0;
        for (int k = 0; k < n; ++k)
            bareWidget(kn[0], w);
    }
    sub->show();
    main.resize(mainSize);
    splash.close();
    main.show();
    QTimer::singleShot(0, &app, [] {
        std::printf("idle %lld\n", qlonglong(QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs()));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
