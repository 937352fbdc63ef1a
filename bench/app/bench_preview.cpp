// SPDX-License-Identifier: GPL-3.0-or-later
// The personality preview and the marks on the fields after a key press, for a full class
// (every field filled in), side by side with what Qt itself takes for the same key press
// in a bare line edit. Prints, per key press (median of many):
//   - Qt alone: a key typed into a bare QLineEdit and its events handled (painting too);
//   - the class window with the preview hidden, and with it shown, the same way;
//   - the preview and the marks alone, as the key press sets them off (the goal: <= 2 ms),
//     and that time as a multiple of Qt's own;
//   - with a description of 10 MB: the idle editor's share of a processor, a key press in a
//     modifier, in the class name (on the page showing the description) and in the
//     description itself, the last against Qt's own line edit holding the same text.
// Usage: bench_preview [key presses]   (default 2000); run it under the platform to measure
// (QT_QPA_PLATFORM=offscreen, or xvfb-run for a real X server).
#include "benchrow.h"
#include "classdocument.h"
#include "clock.h"
#include "frmdocument.h"
#include "frmmain.h"
#include "perpreview.h"
#include "prompts.h"
#include "uistyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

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

// Every field filled in: all pairs and maximum values with their items, every modifier,
// every force power.
ClassRecord fullClass()
{
    ClassRecord r;
    r.txtClsName = QStringLiteral("Full Class");
    r.txtClsVers = QStringLiteral("3");
    r.txtClsDesc = {QStringLiteral("Every field of the class is filled in."), QStringLiteral("Second line."),
                    QStringLiteral("Third line.")};
    r.txtParam00 = QStringLiteral("7");
    r.cmbDefWeap = 2;
    for (int k = 0; k < ClassRecord::kItems; ++k) {
        r.cmbItem[size_t(k)] = 10 + k % 9;
        r.txtNum[size_t(k)] = QString::number(10 * (k + 1));
    }
    for (Field f : {Field::txtParam22, Field::txtParam23, Field::txtParam24, Field::txtParam25, Field::txtParam26,
                    Field::txtParam27, Field::txtParam28, Field::txtParam30, Field::txtParam31, Field::txtParam32,
                    Field::txtParam33, Field::txtParam34, Field::txtParam40, Field::txtParam41, Field::txtParam120})
        fields::text(r, {f}) = QStringLiteral("1.5");
    r.cmbParam38 = 1;
    r.cmbParam39 = 3;
    for (int k = 0; k < ClassRecord::kMaxValues; ++k) {
        r.cmbInv[size_t(k)] = k;
        r.txtMaxVal[size_t(k)] = QString::number(100 + k);
    }
    for (int k = 0; k < ClassRecord::kForcePowers; ++k)
        r.cmbFPVal[size_t(k)] = 1 + k % 4;
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One key typed into the edit and everything it sets off handled, in microseconds; the
// keys alternate between a digit and Backspace, so the text changes every time.
std::vector<double> typeInto(QLineEdit *edit, int presses)
{
    std::vector<double> out;
    out.reserve(size_t(presses));
    QElapsedTimer t;
    for (int i = 0; i < presses; ++i) {
        t.start();
        QTest::keyClick(edit, i % 2 ? Qt::Key_Backspace : Qt::Key_7);
        QCoreApplication::processEvents();
        out.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    uistyle::apply(app);
    const int presses = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;

    // Qt alone: a bare line edit in a window of its own, with the same text.
    QWidget bare;
    auto *plain = new QLineEdit(&bare);
    plain->setText(QStringLiteral("1.5"));
    bare.resize(200, 60);
    bare.show();
    QApplication::setActiveWindow(&bare);
    (void)QTest::qWaitForWindowExposed(&bare);
    plain->setFocus();
    plain->end(false);
    typeInto(plain, 50); // warm-up
    const double qtAlone = median(typeInto(plain, presses));
    bare.hide();

    SilentPrompts prompts;
    SystemClock clock;
    MemoryStore store;
    ModuleValues values;
    values.AuthInfoName = QStringLiteral("Bench");
    values.AuthInfoEmail = QStringLiteral("bench@example.org");
    frmMain w(values, {&prompts, &store, &clock, nullptr, nullptr, QStringLiteral(QUORLAN_DATA_DIR)});
    w.load();
    w.resize(1280, 860);
    w.show();
    QApplication::setActiveWindow(&w);
    (void)QTest::qWaitForWindowExposed(&w);
    frmDocument *doc = w.activeDocument();
    doc->document()->setRecord(fullClass());
    doc->selectTab(2);
    QLineEdit *field = doc->txtParam22;
    field->setFocus();
    field->end(false);
    QCoreApplication::processEvents();

    typeInto(field, 50);
    const double hidden = median(typeInto(field, presses));
    w.mnuViewPreview->trigger();
    QCoreApplication::processEvents();
    field->setFocus();
    typeInto(field, 50);
    const double shown = median(typeInto(field, presses));

    // The preview and the export's check alone, as a key press sets them off: the document's
    // change (the field's text) with its check, then the preview's new text and its painting.
    PersonalityPreview *preview = w.preview();
    std::vector<double> own;
    QElapsedTimer t;
    for (int i = 0; i < presses; ++i) {
        const QString text = i % 2 ? QStringLiteral("1.5") : QStringLiteral("1.57");
        t.start();
        {
            QSignalBlocker quiet(doc->document()); // the field and its listeners are not part of it
            doc->document()->setText({Field::txtParam22}, text);
        }
        preview->refresh();
        preview->txtPreview->viewport()->repaint();
        own.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    const double ownCost = median(own);
    const bool ok = preview->txtPreview->toPlainText().contains(QStringLiteral("param 22: 1.50"))
                    && doc->document()->exportProblems().isEmpty();
    // A description of 10 MB, the preview on: the idle editor's share of a processor over a
    // few ticks of the clock, and a key press in another field.
    ClassRecord big = fullClass();
    big.txtClsDesc[0] = QString(10 * 1000 * 1000, QLatin1Char('d'));
    doc->document()->setRecord(big);
    QCoreApplication::processEvents();
    field->setFocus();
    const auto cpuNow = [] {
        struct timespec ts;
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    };
    // Idle as the program is idle: in its event loop, which sleeps until a timer or an
    // event is due. (QTest::qWait would wake a hundred times a second to look for events,
    // and that is counted too, for comparison.)
    const auto idleFor = [&](bool polled) {
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = cpuNow();
        if (polled) {
            QTest::qWait(4000);
        } else {
            QEventLoop loop;
            QTimer::singleShot(4000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return 100.0 * (cpuNow() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
    };
    const double idleShare = idleFor(false);
    const double idlePolled = idleFor(true);
    typeInto(field, 4);
    const double bigPress = median(typeInto(field, 20)) / 1000.0;
    const QString bigText = preview->txtPreview->toPlainText();
    bool bigOk = bigText.contains(QStringLiteral("\nparam 22: ")) && bigText.contains(QStringLiteral("more characters)"));
    // The same in the class name, on the page that shows the description.
    doc->selectTab(0);
    doc->txtClsName->setFocus();
    doc->txtClsName->end(false);
    typeInto(doc->txtClsName, 4);
    const double namePress = median(typeInto(doc->txtClsName, 20)) / 1000.0;
    // And in the description itself, against Qt's own line edit holding the same text: the
    // line edit lays out and shapes the whole line on every change.
    QLineEdit *desc = doc->txtClsDesc[0];
    desc->setFocus();
    desc->end(false);
    const int descPresses = std::max(4, presses / 100) / 2 * 2; // back to the text it had
    typeInto(desc, 2);
    const double descPress = median(typeInto(desc, descPresses)) / 1000.0;
    const QString descText = preview->txtPreview->toPlainText();
    bigOk = bigOk && descText.contains(QStringLiteral("# Class Name: Full Class\n"))
            && descText.contains(QStringLiteral("(9996002 more characters)"));
    w.hide();
    plain->setMaxLength(desc->maxLength()); // the default would cut the text to 32,767 characters
    plain->setText(big.txtClsDesc[0]);
    bare.show();
    QApplication::setActiveWindow(&bare);
    (void)QTest::qWaitForWindowExposed(&bare);
    plain->setFocus();
    plain->end(false);
    typeInto(plain, 2);
    const double descAlone = median(typeInto(plain, descPresses)) / 1000.0;
    bigOk = bigOk && plain->text().size() == big.txtClsDesc[0].size();

    std::printf("key press, median of %d (%s):\n"
                "  Qt alone, bare line edit:                 %8.1f us\n"
                "  class window, preview hidden:             %8.1f us\n"
                "  class window, preview shown:              %8.1f us\n"
                "  preview and marks alone (goal <= 2000 us): %7.1f us = x%.2f of Qt alone%s\n",
                presses, qPrintable(QGuiApplication::platformName()), qtAlone, hidden, shown, ownCost,
                ownCost / qtAlone, ok ? "" : " | WRONG RESULT");
    std::printf("a 10 MB description, the preview on: idle %.2f %% of a processor (goal < 1; %.2f %% waiting "
                "in QTest::qWait), a key press %.1f ms (goal < 20), in the class name %.1f ms (goal < 20), in the "
                "description itself %.1f ms (Qt's line edit alone with that text: %.1f ms)%s\n",
                idleShare, idlePolled, bigPress, namePress, descPress, descAlone, bigOk ? "" : " | WRONG RESULT");
    bench::row("preview and marks after a key press, full class", ownCost, -1, "<=2000", "us");
    bench::row("idle with the preview on, 10 MB description", idleShare, -1, "<=1", "%");
    bench::row("key press with the preview on, 10 MB description", bigPress, -1, "<=20", "ms");
    bench::row("key press in the class name, 10 MB description", namePress, -1, "<=20", "ms");
    bench::row("key press in the 10 MB description itself", descPress, descAlone, "x1.1", "ms");
    return ok && bigOk ? 0 : 1;
}
