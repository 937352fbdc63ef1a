// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the time from process start until quorlan's main window with Class 1 is shown
// and its event loop is idle (the moment the program reports, on the monotonic clock),
// against the same windows built bare (bare_window.cpp: the splash with the same picture, a
// main window of the same size, an MDI child of a class window's size holding on its one page
// plain widgets of the kinds and numbers a class window holds, counted from quorlan's own
// windows in a first run), both started as child processes many times, turn about, under the same platform plugin (offscreen
// unless QT_QPA_PLATFORM says otherwise; xcb under xvfb-run works too). Every run gets a
// fresh private HOME and config folder whose settings already hold an author, so that no
// message box waits at start-up.
//
// Then, in a child of its own, the start-up steps are repeated one by one with a timer
// around each, to show where the time goes.
//
// Usage: bench_startup [runs]        (default 31 runs of each program)
#include "appsettings.h"
#include "appinfo.h"
#include "frmdocument.h"
#include "frmmain.h"
#include "frmsplash.h"
#include "helpwindow.h"
#include "icons.h"
#include "qtprompts.h"
#include "settingsstore.h"
#include "clock.h"
#include "shellopen.h"
#include "startup.h"
#include "uistyle.h"
#if defined(Q_OS_WIN)
#include "winregistry.h"
#include <windows.h>
#endif

#include "benchrow.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const kStagesArg = "--stages";
const char *const kShapeArg = "--shape";

// A program the benchmark starts: on Windows its path is relative to this program's folder
// (the build's paths are the cross-building machine's), elsewhere the build's own.
QString program(const char *path)
{
#if defined(Q_OS_WIN)
    return QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QString::fromLocal8Bit(path)));
#else
    return QString::fromLocal8Bit(path);
#endif
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// A private home whose settings hold an author name and e-mail. On Windows the settings
// are the user's registry key, made afresh with the same two values.
bool seedHome(const QString &home)
{
    QDir(home).removeRecursively();
#if defined(Q_OS_WIN)
    const QString key = QStringLiteral("Software\\VB and VBA Program Settings\\") + QString::fromLatin1(appinfo::kAppName);
    winregistry::deleteTree(key);
    if (!winregistry::writeText(key + QStringLiteral("\\AuthInfo"), QStringLiteral("Name"), QStringLiteral("Bench Mark"))
        || !winregistry::writeText(key + QStringLiteral("\\AuthInfo"), QStringLiteral("Email"),
                                   QStringLiteral("bench@example.org")))
        return false;
    return QDir().mkpath(home);
#else
    const QString cfg = home + QStringLiteral("/config/") + QString::fromLatin1(appinfo::kAppName);
    if (!QDir().mkpath(cfg) || !QDir().mkpath(home + QStringLiteral("/runtime")))
        return false;
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile ini(cfg + QLatin1Char('/') + QString::fromLatin1(appinfo::kAppName) + QStringLiteral(".ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write("[AuthInfo]\r\nName=Bench Mark\r\nEmail=bench@example.org\r\n");
    return true;
#endif
}

QProcessEnvironment childEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
#if !defined(Q_OS_WIN)
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#endif
    env.insert(QStringLiteral("QUORLAN_BENCH_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    return env;
}

struct Run {
    double idleMs = -1; // from start until the program reported its idle moment
    double exitMs = -1; // from start until it had ended
};

// One run of a program; negative times when it failed.
Run runOnce(const QString &program, const QStringList &args, const QString &home, QByteArray *out = nullptr)
{
    Run run;
    if (!seedHome(home))
        return run;
    QProcess p;
    p.setProcessEnvironment(childEnvironment(home));
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    const qint64 ended = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
    const QByteArray text = p.readAllStandardOutput();
    if (out)
        *out = text;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(program), p.readAllStandardError().constData());
        return run;
    }
    run.exitMs = double(ended - started) / 1e6;
    for (const QByteArray &line : text.split('\n'))
        if (line.startsWith("idle "))
            run.idleMs = double(line.mid(5).toLongLong() - started) / 1e6;
    return run;
}

// What the floor builds bare, as "--main WxH --child WxH --widgets Kind=N,..." lines:
// the main window's size, the class window's, and the kinds and numbers of the widgets it
// holds on all its pages, leaving out the parts a combo box or tab strip makes for itself.
void printShape(const frmMain &main)
{
    const frmDocument *doc = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *d = qobject_cast<frmDocument *>(w))
            doc = d;
    if (!doc) {
        std::fprintf(stderr, "no class window\n");
        return;
    }
    QMap<QString, int> kinds;
    for (const QWidget *c : doc->findChildren<QWidget *>()) {
        bool inner = false;
        for (const QObject *p = c->parent(); p && p != doc; p = p->parent())
            inner = inner || qobject_cast<const QComboBox *>(p) || qobject_cast<const QTabBar *>(p);
        if (!inner)
            ++kinds[QString::fromLatin1(c->metaObject()->className())];
    }
    QStringList text;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        text << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    const QSize child = doc->size();
    std::printf("--main\n%dx%d\n--child\n%dx%d\n--widgets\n%s\n", main.width(), main.height(), child.width(),
                child.height(), qPrintable(text.join(QLatin1Char(','))));
}

// The start-up routine's steps, as it takes them, each timed; prints "step ms" lines (or,
// with `shape`, what the floor builds).
int timeStages(int argc, char **argv, bool shape = false)
{
    QElapsedTimer t;
    t.start();
    qint64 last = 0;
    auto step = [&](const char *name) {
        const qint64 now = t.nsecsElapsed();
        std::printf("%s %.3f\n", name, double(now - last) / 1e6);
        last = now;
    };
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(appinfo::kAppName));
    QApplication::setOrganizationName(QString::fromLatin1(appinfo::kAppName));
    QApplication::setApplicationVersion(QString::fromLatin1(appinfo::kVersionFull));
    step("application_and_platform");
    QApplication::setWindowIcon(icons::appIcon());
    step("program_icon");
    uistyle::apply(app);
    step("shared_look_and_font");
    const QString programDir = QDir::toNativeSeparators(QFileInfo(program(QUORLAN_PROGRAM)).absolutePath());
    UserSettingsStore store; // as quorlan reads them: the registry on Windows
    SystemClock clock;
    QtPrompts prompts;
    DocumentHelp help(programDir);
    DesktopShell shell;
    step("help_and_seams");
    ModuleValues values = appsettings::readModuleValues(store, programDir);
    step("settings_read");
    frmSplash splash;
    splash.show();
    step("splash_made_and_shown");
    splash.repaint();
    step("splash_painted");
    QCoreApplication::processEvents();
    step("splash_events");
    frmMain::Seams seams{&prompts, &store, &clock, &help, &shell, programDir};
    frmMain main(values, seams);
    step("main_window_built");
    main.load();
    step("load_lists_and_class_1");
    splash.close();
    main.show();
    // Counted before quitting: quitting closes the windows.
    QTimer::singleShot(0, &app, [&] {
        if (shape)
            printShape(main);
        QCoreApplication::quit();
    });
    QApplication::exec();
    if (shape)
        return 0;
    step("shown_until_idle");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], kStagesArg) == 0)
        return timeStages(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], kShapeArg) == 0)
        return timeStages(argc, argv, true);

    QCoreApplication driver(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const int runs = argc >= 2 ? std::max(3, std::atoi(argv[1])) : 31;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    const QString home = dir.path() + QStringLiteral("/home");
    const QString quorlan = program(QUORLAN_PROGRAM);
    const QString bare = program(QUORLAN_BARE_PROGRAM);

    // What the floor builds, counted from quorlan's own windows.
    QByteArray shapeText;
    if (runOnce(self, {QString::fromLatin1(kShapeArg)}, home, &shapeText).exitMs < 0) {
        std::fprintf(stderr, "the windows could not be counted\n");
        return 1;
    }
    QStringList bareArgs;
    for (const QByteArray &line : shapeText.split('\n'))
        if (line.startsWith("--") || (!bareArgs.isEmpty() && !line.isEmpty()))
            bareArgs << QString::fromLatin1(line);
    std::printf("the floor: splash, main window and class window as quorlan's: %s\n", qPrintable(bareArgs.join(QLatin1Char(' '))));

    // A first run of each warms the file cache; it is not counted.
    if (runOnce(quorlan, {}, home).idleMs < 0 || runOnce(bare, bareArgs, home).idleMs < 0) {
        std::fprintf(stderr, "a program did not report its idle moment\n");
        return 1;
    }
    std::vector<double> qi, bi, qe, be;
    for (int i = 0; i < runs; ++i) {
        const Run rb = runOnce(bare, bareArgs, home);
        const Run rq = runOnce(quorlan, {}, home);
        if (rb.idleMs < 0 || rq.idleMs < 0)
            return 1;
        bi.push_back(rb.idleMs);
        be.push_back(rb.exitMs);
        qi.push_back(rq.idleMs);
        qe.push_back(rq.exitMs);
    }
#if defined(Q_OS_WIN)
    // Windows has one platform; under Wine its figures are Wine's, and the goal is Wine's.
    const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    const QByteArray platform = wine ? "windows under Wine" : "windows";
    const double goal = 1.5;
#else
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const double goal = 1.25;
#endif
    const double mqi = median(qi), mbi = median(bi), mqe = median(qe), mbe = median(be);
    std::printf("start-up, median of %d runs each (platform %s)\n", runs,
                platform.isEmpty() ? "offscreen" : platform.constData());
    std::printf("                                 until idle   until ended\n");
    std::printf("  the same windows built bare   %8.2f ms   %8.2f ms\n", mbi, mbe);
    std::printf("  quorlan, Class 1 shown        %8.2f ms   %8.2f ms\n", mqi, mqe);
    std::printf("  ratio                         %8.2f      %8.2f      (goal until idle at most %.2f: %s)\n",
                mqi / mbi, mqe / mbe, goal, mqi / mbi <= goal ? "met" : "NOT MET");

    const QByteArray rowName = "start-up until idle, " + (platform.isEmpty() ? QByteArray("offscreen") : platform)
                               + " (floor: splash, main window, MDI child with the same widgets, bare)";
    bench::row(rowName.constData(), mqi, mbi, goal == 1.5 ? "x1.5" : "x1.25", "ms");

    // Where the time goes: the steps, median of several runs.
    QMap<QString, std::vector<double>> stages;
    QStringList order;
    const int stageRuns = std::max(5, runs / 3);
    for (int i = 0; i < stageRuns; ++i) {
        QByteArray out;
        if (runOnce(self, {QString::fromLatin1(kStagesArg)}, home, &out).exitMs < 0)
            return 1;
        for (const QByteArray &line : out.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2)
                continue;
            const QString name = QString::fromLatin1(parts[0]);
            if (!stages.contains(name))
                order << name;
            stages[name].push_back(parts[1].toDouble());
        }
    }
    double total = 0;
    for (const QString &name : order)
        total += median(stages[name]);
    std::printf("where quorlan's start-up goes (in-process, median of %d runs; before main() not counted)\n", stageRuns);
    for (const QString &name : order) {
        const double m = median(stages[name]);
        std::printf("  %-28s %8.2f ms  %5.1f%%\n", qPrintable(name), m, 100.0 * m / total);
    }
    return 0;
}
