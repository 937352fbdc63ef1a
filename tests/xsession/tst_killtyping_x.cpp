// SPDX-License-Identifier: GPL-3.0-or-later
// The real program killed (SIGKILL) at random moments while the user types into a class
// and saves it, in an X session with a window manager, the keys sent by xdotool. Each time,
// what the next start offers back is a whole recovery file of what was typed, and restored
// and saved it gives the very class kept; the class file is whole, as last saved.

#include "classfile.h"
#include "recovery.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <unistd.h>

namespace {

const classfile::ChoiceSizes kSizes{1000, 1000, 1000};
// What the user types, a burst at a time: letters only, so that every state is a prefix.
const QString kTyped = QStringLiteral("abcdefghijklmnopqrstuvwxyz").repeated(4);

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString activeTitle()
{
    const QString root = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("(0x[0-9a-f]+)")).match(root);
    if (!id.hasMatch() || id.captured(1) == QLatin1String("0x0"))
        return QString();
    const QString name = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id.captured(1), QStringLiteral("_NET_WM_NAME")});
    const QRegularExpressionMatch title = QRegularExpression(QStringLiteral("= \"(.*)\"")).match(name);
    return title.hasMatch() ? title.captured(1) : QString();
}

void keys(const QStringList &args)
{
    run(QStringLiteral("xdotool"), args);
}

Result<mdlOpenQNF::ClassFile> readClass(const QByteArray &bytes)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return mdlOpenQNF::readClassFile(in, QStringLiteral("typed.qnf"), QStringLiteral("typed.qnf"), kSizes);
}

// The recovery files left in the folder, each read whole (a part is a fault).
QList<recovery::Entry> leftIn(const QString &folder, QStringList &damaged)
{
    QList<recovery::Entry> out;
    const QDir dir(folder);
    for (const QString &runDir : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QFileInfo &f : QDir(dir.filePath(runDir)).entryInfoList({QStringLiteral("*.recovery")}, QDir::Files)) {
            Result<recovery::Entry> e = recovery::decode(testsupport::readFile(f.filePath()), f.filePath());
            if (e)
                out << *e;
            else
                damaged << e.problem().compact();
        }
    return out;
}

} // namespace

class tst_KillTypingX : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWhileTyping()
    {
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!config.isEmpty());
        QDir().mkpath(config + QStringLiteral("/Quorlan"));
        testsupport::writeFile(config + QStringLiteral("/Quorlan/Quorlan.ini"),
                               "[AuthInfo]\nName=Kyle Katarn\nEmail=kyle@example.org\n");
        const QString recoveryFolder =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorlan/recovery");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("typed.qnf"));
        QVERIFY(QFile::copy(QStringLiteral(QUORLAN_DATA_DIR "/samples/sniper.qnf"), path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QString name; // the class name in the file as a round starts

        const quint32 seed = qEnvironmentVariableIsSet("QUORLAN_TEST_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("QUORLAN_TEST_SEED"))
                                 : QRandomGenerator::global()->generate();
        qInfo("seed %u (QUORLAN_TEST_SEED repeats it)", seed);
        QRandomGenerator random(seed);

        // The class name as typed so far: the old name, the caret at its end, then what was
        // typed in order (xdotool may lose a key of the X server now and then: the letters
        // are in order, not every one need be there).
        const auto typedState = [&](const QString &text) {
            if (!text.startsWith(name))
                return false;
            qsizetype at = 0;
            for (const QChar c : text.mid(name.size())) {
                at = kTyped.indexOf(c, at);
                if (at < 0)
                    return false;
                ++at;
            }
            return true;
        };

        for (int round = 0; round < 4; ++round) {
            // The file as this round starts, and what it may become: a save of a state typed.
            const QByteArray before = testsupport::readFile(path);
            const auto start = readClass(before);
            QVERIFY(start);
            name = start->rec.txtClsName;
            QProcess program;
            program.setWorkingDirectory(dir.path());
            program.setProcessChannelMode(QProcess::ForwardedChannels);
            program.start(QStringLiteral(QUORLAN_PROGRAM), {QStringLiteral("--new-instance"), path});
            QVERIFY(program.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(activeTitle().contains(QStringLiteral("typed.qnf")), 15000);
            // From the file number to the class name, the caret at its end.
            keys({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("End")});

            // Typing, with a save in between in the even rounds. Killed at a random moment:
            // in round 0 once the save is on the disk, in the odd rounds once a recovery file
            // has been written (typing slower than the longest a change waits to be kept),
            // in round 2 anywhere.
            const int cut = int(random.bounded(10, int(kTyped.size()) - 10));
            const QString delay = QString::number(round % 2 ? 45 : 15);
            // xdotool's "type" takes every word after it as text: one command each.
            QString script = QStringLiteral("xdotool type --delay %1 %2").arg(delay, kTyped.left(cut));
            if (round % 2 == 0)
                script += QStringLiteral(" && xdotool key ctrl+s");
            script += QStringLiteral(" && xdotool type --delay %1 %2").arg(delay, kTyped.mid(cut));
            QProcess typing;
            typing.setChildProcessModifier([] { ::setpgid(0, 0); }); // stopped as a group
            typing.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
            QVERIFY(typing.waitForStarted());
            const pid_t typist = pid_t(typing.processId());
            QVERIFY(typist > 1);
            QStringList damaged;
            if (round == 0)
                QTRY_VERIFY_WITH_TIMEOUT(testsupport::readFile(path) != before, 10000);
            if (round % 2 == 1)
                QTRY_VERIFY_WITH_TIMEOUT(!leftIn(recoveryFolder, damaged).isEmpty(), 15000);
            QTest::qWait(int(random.bounded(1, round == 2 ? 2500 : 800))); // the random moment
            ::kill(pid_t(program.processId()), SIGKILL);
            QVERIFY(program.waitForFinished(5000));
            // No key of this round may reach the next program.
            if (typing.state() == QProcess::Running)
                ::kill(-typist, SIGKILL); // its group, which is its own
            typing.waitForFinished();

            // What the killed run left: whole files only.
            const QList<recovery::Entry> kept = leftIn(recoveryFolder, damaged);
            QVERIFY2(damaged.isEmpty(), qPrintable(damaged.join(QLatin1Char('\n'))));
            QVERIFY(kept.size() <= 1);
            const QByteArray onDisk = testsupport::readFile(path);
            const auto saved = readClass(onDisk);
            QVERIFY2(saved, "the class file is not whole");
            QVERIFY2(onDisk == before || typedState(saved->rec.txtClsName), qPrintable(saved->rec.txtClsName));
            qInfo("round %d: %s, the file %s", round, kept.isEmpty() ? "nothing kept" : "one class kept",
                  onDisk == before ? "as it was" : "saved");

            // The next start offers what was kept.
            QProcess next;
            next.setWorkingDirectory(dir.path());
            next.setProcessChannelMode(QProcess::ForwardedChannels);
            if (kept.isEmpty()) {
                // Nothing to offer: it is idle at once and quits (its start-up hook).
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("QUORLAN_BENCH_EXIT_WHEN_IDLE"), QStringLiteral("1"));
                next.setProcessEnvironment(env);
                next.setProcessChannelMode(QProcess::SeparateChannels);
                next.start(QStringLiteral(QUORLAN_PROGRAM), {QStringLiteral("--new-instance")});
                QVERIFY2(next.waitForFinished(20000), "a question was asked though nothing was kept");
                QVERIFY(next.readAllStandardOutput().startsWith("idle "));
                continue;
            }
            const auto keptClass = readClass(kept[0].classBytes);
            QVERIFY(keptClass);
            QVERIFY2(typedState(keptClass->rec.txtClsName), qPrintable(keptClass->rec.txtClsName));
            QCOMPARE(QDir::fromNativeSeparators(kept[0].file), path);

            next.start(QStringLiteral(QUORLAN_PROGRAM), {QStringLiteral("--new-instance")});
            QVERIFY(next.waitForStarted());
            QTRY_COMPARE_WITH_TIMEOUT(activeTitle(), QStringLiteral("Recover Class"), 15000);
            keys({QStringLiteral("key"), QStringLiteral("Return")}); // Yes: restored
            QTRY_VERIFY_WITH_TIMEOUT(activeTitle().contains(QStringLiteral("typed.qnf")), 10000);
            // Saved over its file: asked first (a restored class), answered Yes.
            keys({QStringLiteral("key"), QStringLiteral("ctrl+s")});
            QTRY_COMPARE_WITH_TIMEOUT(activeTitle(), QStringLiteral("Quorlan"), 10000);
            QCOMPARE(testsupport::readFile(path), onDisk);
            keys({QStringLiteral("key"), QStringLiteral("Return")});
            QTRY_VERIFY_WITH_TIMEOUT(testsupport::readFile(path) != onDisk, 10000);
            const auto restored = readClass(testsupport::readFile(path));
            QVERIFY(restored);
            QCOMPARE(restored->rec, keptClass->rec);
            // Saved: nothing of it is kept any more.
            QTRY_VERIFY_WITH_TIMEOUT(leftIn(recoveryFolder, damaged).isEmpty(), 10000);
            ::kill(pid_t(next.processId()), SIGKILL);
            QVERIFY(next.waitForFinished(5000));
        }
    }
};

QTEST_MAIN(tst_KillTypingX)
#include "tst_killtyping_x.moc"
