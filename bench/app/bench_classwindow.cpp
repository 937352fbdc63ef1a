// SPDX-License-Identifier: GPL-3.0-or-later
// A class window: 100 class files opened one after another in one main window (the Open
// command's own path, frmMain::openClassFile), against the same number of bare widgets of
// the same kinds built in one plain QWidget per window. Prints the time and the resident
// memory per window side by side, the time of windows 1-10 against 91-100, and the memory
// left once every window has been closed and deleted.
//
// The kinds and numbers of the bare widgets are counted from a real class window: every
// widget in it except the ones a combo box or tab strip makes for itself.
//
// Then the same over a weapon list of 32,768 entries, the most a list holds: the first
// window (which reads the list) and the ones after it, which share the list read and its
// models; goal: under 100 ms a window once the list is loaded.
//
// Usage: bench_classwindow [windows [rounds]]   (default 100 windows, 3 rounds)
#include "appsettings.h"
#include "benchrow.h"
#include "classfile.h"
#include "classrecord.h"
#include "clock.h"
#include "frmdocument.h"
#include "frmmain.h"
#include "gamelists.h"
#include "prompts.h"
#include "settingsstore.h"
#include "uistyle.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

namespace {

// The longest weapon list a class can choose from (a longer one is refused past that entry).
constexpr int kBigList = int(gamelists::kMaxEntries), kBigWindows = 6;

// Prompts that answer nothing and count what they were asked: an open that fails shows up.
class SilentPrompts : public Prompts {
public:
    int messages = 0;
    Answer message(QWidget *, const QString &text, const QString &, Icon, Buttons) override
    {
        ++messages;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return Answer::Ok;
    }
    std::optional<QString> fileDialog(QWidget *, const FileDialog &) override { return std::nullopt; }
};

double residentKiB()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long size = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return n == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

// Hands freed heap back to the system, so that resident memory shows what is still in use.
void trimHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// The widgets of a class window by kind, leaving out the parts a composite widget makes.
QMap<QString, int> widgetKinds(const QWidget &w)
{
    QMap<QString, int> kinds;
    for (const QWidget *c : w.findChildren<QWidget *>()) {
        bool inner = false;
        for (const QObject *p = c->parent(); p && p != &w; p = p->parent())
            inner = inner || qobject_cast<const QComboBox *>(p) || qobject_cast<const QTabBar *>(p);
        if (!inner)
            ++kinds[QString::fromLatin1(c->metaObject()->className())];
    }
    return kinds;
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

struct Phase {
    std::vector<double> ms;   // per window
    double grownKiB = 0;      // resident growth over all windows
    double leftKiB = 0;       // resident growth left after closing them all
    qsizetype widgetsLeft = 0; // widgets still alive after closing them all
};

// Times `open` for each window (with the events it causes), then `closeAll`.
Phase runPhase(int windows, const std::function<bool(int)> &open, const std::function<void()> &closeAll)
{
    Phase ph;
    settle();
    trimHeap();
    const double before = residentKiB();
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    for (int i = 0; i < windows; ++i) {
        QElapsedTimer t;
        t.start();
        if (!open(i))
            return {};
        QCoreApplication::processEvents();
        ph.ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    settle();
    trimHeap();
    ph.grownKiB = residentKiB() - before;
    closeAll();
    settle();
    trimHeap();
    ph.leftKiB = residentKiB() - before;
    ph.widgetsLeft = QApplication::allWidgets().size() - widgetsBefore;
    return ph;
}

double meanOf(const std::vector<double> &v, std::size_t from, std::size_t to)
{
    double s = 0;
    for (std::size_t i = from; i < to && i < v.size(); ++i)
        s += v[i];
    return to > from ? s / double(std::min(to, v.size()) - from) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    uistyle::apply(app); // the program's shared look, for both kinds of window
    const int windows = argc >= 2 ? std::max(10, std::atoi(argv[1])) : 100;
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 3;

    // The class files, each in its own folder beside a copy of nothing: the program's lists.
    const QString programDir = QDir::toNativeSeparators(QStringLiteral(QUORLAN_DATA_DIR));
    const AuthorInfo author{QStringLiteral("Bench Mark"), QStringLiteral("bench@example.org"), QString()};
    QStringList files;
    for (int i = 0; i < windows; ++i) {
        ClassRecord rec;
        rec.txtClsName = QStringLiteral("Class %1").arg(i + 1);
        rec.txtClsVers = QStringLiteral("1.%1").arg(i);
        rec.txtClsDesc[0] = QStringLiteral("A class for timing");
        rec.cmbDefWeap = i % 5;
        rec.cmbItem[0] = 1;
        rec.txtNum[0] = QStringLiteral("%1").arg(i % 50);
        rec.txtParam22 = QStringLiteral("1.5");
        rec.cmbFPVal[3] = 2;
        const QString path = dir.path() + QStringLiteral("/class%1.qnf").arg(i + 1);
        DocState state = newClassState(author, QDateTime::currentDateTime());
        if (!mdlSaveQNF::saveClassFile(path, rec, state)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        files << QDir::toNativeSeparators(path);
    }

    ModuleValues values;
    values.AuthInfoName = author.name;
    values.AuthInfoEmail = author.email;
    IniSettingsStore store(dir.path() + QStringLiteral("/bench.ini"));
    SystemClock clock;
    SilentPrompts prompts;
    frmMain::Seams seams{&prompts, &store, &clock, nullptr, nullptr, programDir};
    frmMain main(values, seams);
    main.resize(1024, 768);
    main.show();
    settle();

    // The kinds of widget in a class window.
    QMap<QString, int> kinds;
    {
        frmDocument probe(ClassLists{});
        kinds = widgetKinds(probe);
    }
    int total = 0;
    QStringList kindText;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        total += it.value();
        kindText << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    }
    std::printf("a class window holds %d widgets: %s\n", total, qPrintable(kindText.join(QStringLiteral(", "))));

    // The bare windows lie in a bare main window's MDI area of the same size, as the class
    // windows lie in quorlan's: what differs is only what a class window builds.
    const QSize windowSize = frmDocument(ClassLists{}).size();
    QMainWindow holder;
    auto *holderArea = new QMdiArea(&holder);
    holder.setCentralWidget(holderArea);
    holder.resize(main.size());
    holder.show();
    std::vector<QWidget *> bare;
    auto openBare = [&](int) {
        // The plain widget goes into the area first and its children are made in it: made
        // outside and moved in, every one of them would be restyled on the way.
        auto *w = new QWidget;
        w->resize(windowSize);
        QMdiSubWindow *sub = holderArea->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
            for (int k = 0; k < it.value(); ++k)
                bareWidget(it.key(), w);
        sub->show();
        holderArea->setActiveSubWindow(sub);
        bare.push_back(sub);
        return true;
    };
    auto closeBare = [&] {
        for (QWidget *w : bare)
            w->close();
        bare.clear();
    };
    auto openReal = [&](int i) {
        return main.openClassFile(files[i], QStringLiteral("class%1.qnf").arg(i + 1)) && prompts.messages == 0;
    };
    auto closeReal = [&] {
        for (frmDocument *doc : main.openDocuments())
            doc->closeWithoutAsking();
    };

    // One of each first, so that what is loaded once per program is counted in neither.
    runPhase(1, openBare, closeBare);
    runPhase(1, openReal, closeReal);

    std::vector<Phase> bares, reals;
    for (int r = 0; r < rounds; ++r) {
        bares.push_back(runPhase(windows, openBare, closeBare));
        reals.push_back(runPhase(windows, openReal, closeReal));
        if (reals.back().ms.empty()) {
            std::fprintf(stderr, "opening a class file failed\n");
            return 1;
        }
    }
    // Per window, the median over the rounds; memory from the first round.
    auto perWindow = [&](const std::vector<Phase> &ps) {
        std::vector<double> out(static_cast<std::size_t>(windows));
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::vector<double> v;
            for (const Phase &p : ps)
                v.push_back(p.ms[i]);
            out[i] = median(v);
        }
        return out;
    };
    const std::vector<double> b = perWindow(bares), q = perWindow(reals);
    const double tb = meanOf(b, 0, b.size()), tq = meanOf(q, 0, q.size());
    const double mb = bares[0].grownKiB / windows, mq = reals[0].grownKiB / windows;
    const std::size_t n = std::size_t(windows);
    const double first = meanOf(q, 0, 10), last = meanOf(q, n - 10, n);
    const double bfirst = meanOf(b, 0, 10), blast = meanOf(b, n - 10, n);

    std::printf("%d windows, median of %d rounds (platform %s)\n", windows, rounds,
                qPrintable(QGuiApplication::platformName()));
    std::printf("                        bare widgets   class windows   ratio   goal\n");
    std::printf("  time per window       %9.3f ms   %9.3f ms   %6.2f   <= 2.0 %s\n", tb, tq, tq / tb,
                tq / tb <= 2.0 ? "met" : "NOT MET");
    std::printf("  memory per window     %9.1f KiB  %9.1f KiB  %6.2f   <= 1.5 %s\n", mb, mq, mq / mb,
                mq / mb <= 1.5 ? "met" : "NOT MET");
    std::printf("  windows 1-10          %9.3f ms   %9.3f ms\n", bfirst, first);
    std::printf("  windows %d-%d       %9.3f ms   %9.3f ms\n", windows - 9, windows, blast, last);
    std::printf("  last/first            %9.2f      %9.2f      goal no growth (<= 1.25): %s\n", blast / bfirst,
                last / first, last / first <= 1.25 ? "met" : "NOT MET");
    bench::row("class window, time per window (100 windows)", tq, tb, "x2", "ms");
    bench::row("class window, memory per window", mq, mb, "x1.5", "KiB");
    bench::row("class windows 91-100 against 1-10", last, first, "x1.25", "ms");
    std::printf("  growth, last - first  %+9.3f ms   %+9.3f ms\n",
                blast - bfirst, last - first);
    std::printf("  resident growth left after closing all and deleting:\n");
    for (int r = 0; r < rounds; ++r)
        std::printf("    round %d: bare %+8.1f KiB of %+8.1f, class windows %+8.1f KiB of %+8.1f; "
                    "widgets left: bare %lld, class windows %lld\n",
                    r + 1, bares[size_t(r)].leftKiB, bares[size_t(r)].grownKiB, reals[size_t(r)].leftKiB, reals[size_t(r)].grownKiB,
                    qlonglong(bares[size_t(r)].widgetsLeft), qlonglong(reals[size_t(r)].widgetsLeft));
    bool leak = false;
    for (const Phase &p : reals)
        leak = leak || p.widgetsLeft != 0;
    if (leak)
        std::printf("  CLASS WINDOWS LEFT WIDGETS BEHIND\n");

    // A program folder whose weap.dat holds as many weapons as a list can.
    const QString bigDir = dir.path() + QStringLiteral("/big");
    QDir().mkpath(bigDir);
    for (const QString &name : {QStringLiteral("invnumcount.dat"), QStringLiteral("invmaxval.dat")})
        QFile::copy(programDir + QLatin1Char('/') + name, bigDir + QLatin1Char('/') + name);
    {
        QFile weap(bigDir + QStringLiteral("/weap.dat"));
        if (!weap.open(QIODevice::WriteOnly))
            return 1;
        QByteArray bytes;
        for (int i = 0; i < kBigList; ++i)
            bytes += QByteArray::number(1000 + i) + ",\"Weapon number " + QByteArray::number(i) + "\"\r\n";
        weap.write(bytes);
    }
    frmMain big(values, frmMain::Seams{&prompts, &store, &clock, nullptr, nullptr,
                                       QDir::toNativeSeparators(bigDir)});
    big.resize(1024, 768);
    big.show();
    settle();
    std::vector<double> bigMs;
    for (int i = 0; i < kBigWindows; ++i) {
        QElapsedTimer t;
        t.start();
        if (!big.openClassFile(files[i], QStringLiteral("class%1.qnf").arg(i + 1)) || prompts.messages != 0)
            return 1;
        QCoreApplication::processEvents();
        bigMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const std::vector<double> after(bigMs.begin() + 1, bigMs.end());
    std::printf("a weapon list of %d entries, %d windows\n", kBigList, kBigWindows);
    std::printf("  first window (reads the list)  %9.1f ms\n", bigMs[0]);
    std::printf("  each window after it, median   %9.1f ms   goal < 100 ms %s\n", median(after),
                median(after) < 100 ? "met" : "NOT MET");
    bench::row("class window over a 32,768-entry weapon list (the longest)", median(after), -1, "<=100", "ms");
    for (frmDocument *doc : big.openDocuments())
        doc->closeWithoutAsking();
    settle();
    return leak ? 1 : 0;
}
