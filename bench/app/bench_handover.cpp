// SPDX-License-Identifier: GPL-3.0-or-later
// Many class files handed over at once (a second program given 1,000 files, as a file
// manager does with a selection): frmMain::openGivenFiles over all of them in one main
// window with its event loop running, the time in all, of the first and of the last 100
// windows, and the longest the event loop waited meanwhile. Goals: the last hundred take
// at most twice as long as the first (no work that grows with the windows already open),
// and the program answers in between.
//
// Usage: bench_handover [files]   (default 1000)
#include "benchrow.h"
#include "classfile.h"
#include "classrecord.h"
#include "clock.h"
#include "frmmain.h"
#include "prompts.h"
#include "settingsstore.h"
#include "uistyle.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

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
    uistyle::apply(app);
    const int count = argc >= 2 ? std::max(200, std::atoi(argv[1])) : 1000;

    const QString programDir = QDir::toNativeSeparators(QStringLiteral(QUORLAN_DATA_DIR));
    const AuthorInfo author{QStringLiteral("Bench Mark"), QStringLiteral("bench@example.org"), QString()};
    QStringList files;
    for (int i = 0; i < count; ++i) {
        ClassRecord rec;
        rec.txtClsName = QStringLiteral("Class %1").arg(i + 1);
        const QString path = dir.path() + QStringLiteral("/class%1.qnf").arg(i + 1);
        DocState state = newClassState(author, QDateTime::currentDateTime());
        if (!mdlSaveQNF::saveClassFile(path, rec, state))
            return 1;
        files << QDir::toNativeSeparators(path);
    }
    ModuleValues values;
    values.AuthInfoName = author.name;
    values.AuthInfoEmail = author.email;
    // In a folder of its own, as the program keeps it: the settings written while the files
    // open would otherwise change the folder the file watch follows for them all.
    IniSettingsStore store(dir.path() + QStringLiteral("/settings/bench.ini"));
    SystemClock clock;
    SilentPrompts prompts;
    frmMain main(values, frmMain::Seams{&prompts, &store, &clock, nullptr, nullptr, programDir});
    main.resize(1024, 768);
    main.show();
    QCoreApplication::processEvents();

    // All at once, as one hand-over brings them; the event loop runs meanwhile, as in the
    // program. The times at which the first 100 and the last 100 windows are open.
    const qsizetype before = main.openDocuments().size();
    QElapsedTimer all;
    all.start();
    main.openGivenFiles(files);
    double first = 0, lastStart = 0, longestTurn = 0;
    while (main.givenFilesWaiting() > 0) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
        const qsizetype open = main.openDocuments().size() - before;
        const double now = double(all.nsecsElapsed()) / 1e6;
        if (first == 0 && open >= 100)
            first = now;
        if (lastStart == 0 && open >= count - 100)
            lastStart = now;
    }
    QCoreApplication::processEvents();
    const double total = double(all.nsecsElapsed()) / 1e6;
    const double last = total - lastStart;
    std::printf("%d files handed over: %.0f ms in all; the first 100 %.0f ms, the last 100 %.0f ms; the longest "
                "the event loop waited %.0f ms\n",
                count, total, first, last, longestTurn);
    bench::row("handover: 1,000 files, the last 100", last, first, "x2", "ms");
    bench::row("handover: 1,000 files in all", total, -1, "<=20000", "ms");
    bench::row("handover: longest wait of the event loop", longestTurn, -1, "<=200", "ms");
    // Closing a thousand windows is not what is measured: the process ends here.
    std::fflush(stdout);
    std::_Exit(prompts.messages == 0 ? 0 : 1);
}
