// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the start-up benchmark: the least a program of this kind shows, a bare
// main window holding an MDI area with one empty child. It quits as soon as its event loop
// is first idle after the window is shown, writing the clock then, as quorlan does with
// QUORLAN_BENCH_EXIT_WHEN_IDLE.
#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    QMdiSubWindow *sub = area->addSubWindow(new QWidget);
    sub->show();
    main.resize(433, 433);
    main.show();
    QTimer::singleShot(0, &app, [] {
        std::printf("idle %lld\n", qlonglong(QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs()));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
