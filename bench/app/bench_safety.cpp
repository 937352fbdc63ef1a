// SPDX-License-Identifier: GPL-3.0-or-later
// What keeping the user's work costs: the memory of 1,000 undo steps in one class, the
// time to write one recovery file of a full class, and a key press in a class window with
// recovery on against the same key press with it off (medians of many, side by side).
// Usage: bench_safety [key presses]   (default 2000), under QT_QPA_PLATFORM=offscreen or X.
#include "benchrow.h"
#include "classdocument.h"
#include "classfile.h"
#include "clock.h"
#include "frmdocument.h"
#include "frmmain.h"
#include "prompts.h"
#include "recovery.h"
#include "uistyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

class SilentPrompts : public Prompts {
public:
    Answer message(QWidget *, const QString &text, const QString &, Icon, Buttons) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return Answer::Ok;
    }
    std::optional<QString> fileDialog(QWidget *, const FileDialog &) override { return std::nullopt; }
};

class MemoryStore : public SettingsStore {
public:
    QString read(const QString &s, const QString &k, const QString &d) const override
    {
        return m_values.value(s + QLatin1Char('/') + k, d);
    }
    void write(const QString &s, const QString &k, const QString &v) override { m_values[s + QLatin1Char('/') + k] = v; }

private:
    QHash<QString, QString> m_values;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The heap in use, in bytes (glibc), or -1.
double heapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
#else
    return -1;
#endif
}

// A key typed into the edit and all it sets off handled, in microseconds.
double press(QLineEdit *edit, int i)
{
    QElapsedTimer t;
    t.start();
    QTest::keyClick(edit, i % 2 ? Qt::Key_Backspace : Qt::Key_7);
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    uistyle::apply(app);
    const int presses = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    ClassLists lists;
    lists.weapons = {{QStringLiteral("Fists"), 1}, {QStringLiteral("Bryar Pistol"), 2}};

    // 1,000 steps in one class: a word typed into each of two fields in turn, each a step.
    double undoBytes = -1;
    {
        ClassDocument doc(lists);
        const double before = heapInUse();
        for (int i = 0; i < 1000; ++i) {
            const FieldRef ref{i % 2 ? Field::txtClsName : Field::txtClsVers, 0};
            doc.setText(ref, QStringLiteral("step %1 of the history").arg(i));
            doc.closeTypingRun();
        }
        if (before >= 0)
            undoBytes = heapInUse() - before;
        std::printf("undo history: %d steps, %.0f bytes of heap\n", doc.undoStack()->count(), undoBytes);
    }

    // One recovery file of a class with every text filled in, written again and again.
    QTemporaryDir dir;
    recovery::Store kept(dir.filePath(QStringLiteral("recovery")));
    if (!kept.open())
        return 1;
    ClassRecord rec;
    rec.txtClsName = QStringLiteral("Full Class");
    rec.txtClsDesc = {QString(200, QLatin1Char('d')), QString(200, QLatin1Char('e')), QString(200, QLatin1Char('f'))};
    for (int k = 0; k < ClassRecord::kItems; ++k)
        rec.txtNum[size_t(k)] = QString::number(10 * (k + 1));
    DocState state;
    state.strFile = dir.filePath(QStringLiteral("full.qnf"));
    state.strFileTitle = QStringLiteral("full.qnf");
    std::vector<double> writes;
    for (int i = 0; i < 300; ++i) {
        QElapsedTimer t;
        t.start();
        rec.txtClsVers = QString::number(i);
        recovery::Entry e{state.strFile, state.strFileTitle, QStringLiteral("Full Class"), QDateTime::currentDateTime(),
                          mdlSaveQNF::classFileBytes(rec, state), {}, 0, {}};
        if (!kept.write(1, e))
            return 1;
        writes.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double writeMs = median(writes);

    // Typing: two main windows, one keeping its classes for recovery, pressed in turn.
    SilentPrompts prompts;
    SystemClock clock;
    MemoryStore store;
    ModuleValues values;
    values.AuthInfoName = QStringLiteral("Bench");
    values.AuthInfoEmail = QStringLiteral("bench@example.org");
    recovery::Store typingStore(dir.filePath(QStringLiteral("typing")));
    frmMain off(values, {&prompts, &store, &clock, nullptr, nullptr, QStringLiteral(QUORLAN_DATA_DIR)});
    frmMain on(values, {&prompts, &store, &clock, nullptr, nullptr, QStringLiteral(QUORLAN_DATA_DIR), &typingStore});
    QLineEdit *fields[2] = {};
    frmMain *mains[2] = {&off, &on};
    for (int k = 0; k < 2; ++k) {
        mains[k]->load();
        mains[k]->resize(1280, 860);
        mains[k]->show();
        (void)QTest::qWaitForWindowExposed(mains[k]);
        fields[k] = mains[k]->activeDocument()->txtClsName;
        fields[k]->setText(QStringLiteral("Sniper"));
    }
    std::vector<double> times[2];
    for (int i = 0; i < presses + 100; ++i)
        for (int k = 0; k < 2; ++k) {
            const double us = press(fields[k], i);
            if (i >= 100)
                times[k].push_back(us);
        }
    const double keyOff = median(times[0]), keyOn = median(times[1]);
    std::printf("recovery file of a full class: %.3f ms (median of %zu)\n"
                "key press, median of %d (%s): recovery off %.1f us, on %.1f us (x%.3f)\n",
                writeMs, writes.size(), presses, qPrintable(QGuiApplication::platformName()), keyOff, keyOn,
                keyOn / keyOff);
    if (undoBytes >= 0)
        bench::row("undo history, 1000 steps in one window", undoBytes / 1e6, -1, "<=1", "MB");
    bench::row("writing a recovery file, full class", writeMs, -1, "<=5", "ms");
    bench::row("key press with recovery on (floor: off)", keyOn, keyOff, "x1.1", "us");
    return 0;
}
