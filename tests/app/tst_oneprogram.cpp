// SPDX-License-Identifier: GPL-3.0-or-later
// One program per user and session: the channel's name, the files a command line gives,
// the message on the channel, and the channel itself with a second program as a thread.

#include "oneprogram.h"
#include "testsupport.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace oneprogram;

namespace {

// A second program handing files over, while this thread's event loop serves the channel.
bool sendFromThread(const QString &name, const QStringList &paths, int timeoutMs = 2000)
{
    std::atomic<int> result{-1};
    std::thread sender([&] { result = sendToRunning(name, paths, timeoutMs) ? 1 : 0; });
    QDeadlineTimer deadline(timeoutMs + 3000);
    while (result < 0 && !deadline.hasExpired())
        QTest::qWait(10);
    sender.join();
    return result == 1;
}

QString uniqueName(const QTemporaryDir &dir)
{
#if defined(Q_OS_UNIX)
    return dir.filePath(QStringLiteral("channel"));
#else
    return QStringLiteral("quorlan-test-") + QFileInfo(dir.path()).fileName();
#endif
}

} // namespace

class tst_OneProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void givenFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected"); // names in the working folder
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("one relative") << QStringList{"a.qnf"} << QStringList{"a.qnf"};
        QTest::newRow("one not there") << QStringList{"gone.qnf"} << QStringList{"gone.qnf"};
        QTest::newRow("name with blanks, split") << QStringList{"my", "class.qnf"} << QStringList{"my class.qnf"};
        QTest::newRow("several") << QStringList{"a.qnf", "b.per", "sub/c.qnf"}
                                 << QStringList{"a.qnf", "b.per", "sub/c.qnf"};
        QTest::newRow("several, one missing") << QStringList{"a.qnf", "gone.qnf"} << QStringList{"a.qnf"};
        QTest::newRow("several, none there") << QStringList{"x", "y"} << QStringList{"x y"};
    }

    // Made absolute in the program that was given them: the running one has another
    // working folder.
    void givenFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const char *name : {"a.qnf", "b.per", "my class.qnf"})
            QVERIFY(testsupport::writeFile(dir.filePath(QLatin1String(name)), "x"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("sub/c.qnf")), "x"));
        QStringList want;
        for (const QString &e : expected)
            want << QDir::toNativeSeparators(dir.filePath(e));
        QCOMPARE(oneprogram::givenFiles(arguments, dir.path()), want);
        // An absolute path stays as it is.
        const QString abs = QDir::toNativeSeparators(dir.filePath(QStringLiteral("a.qnf")));
        QCOMPARE(oneprogram::givenFiles({abs}, QDir::rootPath()), QStringList{abs});
    }

    void messageRoundTrip()
    {
        const QStringList paths{QStringLiteral("/home/k/Kyle Kätarn ©.qnf"), QStringLiteral("C:\\a\\b.per")};
        const QByteArray bytes = encode(paths);
        const Message whole = decode(bytes);
        QCOMPARE(whole.state, Message::Complete);
        QCOMPARE(whole.paths, paths);
        QCOMPARE(decode(encode({})).state, Message::Complete);
        // Every cut of it is incomplete, never bad or complete.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            QVERIFY2(decode(bytes.left(n)).state == Message::Incomplete, QByteArray::number(n).constData());
    }

    void badMessages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("another header") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::newRow("an older version") << QByteArray("quorlan-open 1\n/a\n\n");
        QTest::newRow("a later version") << QByteArray("quorlan-open 3\n\n");
        QTest::newRow("bytes after the end") << QByteArray("quorlan-open 2\n/a\n\n/b\n\n");
        QTest::newRow("not UTF-8") << QByteArray("quorlan-open 2\n/a\xff\n\n");
        QTest::newRow("a NUL in a path") << QByteArray("quorlan-open 2\n/a\0b\n\n", 21);
        QTest::newRow("an escaped NUL") << QByteArray("quorlan-open 2\n/a%00b\n\n");
        QTest::newRow("a lone %") << QByteArray("quorlan-open 2\n/100%\n\n");
        QTest::newRow("% and one digit") << QByteArray("quorlan-open 2\n/a%2\n\n");
        QTest::newRow("an escape not written") << QByteArray("quorlan-open 2\n/%41\n\n");
        QTest::newRow("lower-case escape") << QByteArray("quorlan-open 2\n/a%0a\n\n");
        QTest::newRow("escaped bytes not UTF-8") << QByteArray("quorlan-open 2\n/a%FF\n\n");
        QTest::newRow("huge") << QByteArray("quorlan-open 2\n") + QByteArray(2 << 20, 'a');
    }

    void badMessages()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(decode(bytes).state, Message::Bad);
    }

    void exactPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a line feed") << QStringLiteral("/home/k/a\nb.qnf");
        QTest::newRow("ends in a line feed") << QStringLiteral("/home/k/a.qnf\n");
        QTest::newRow("only line feeds") << QStringLiteral("/\n\n");
        QTest::newRow("a carriage return") << QStringLiteral("/home/k/a\rb.qnf");
        QTest::newRow("CR LF") << QStringLiteral("/home/k/a\r\nb.qnf");
        QTest::newRow("percent") << QStringLiteral("/home/k/100%.qnf");
        QTest::newRow("what looks escaped") << QStringLiteral("/home/k/a%0Ab%25c%.qnf");
        QTest::newRow("blanks") << QStringLiteral("/home/k/ my  class .qnf");
        QTest::newRow("non-Latin") << QStringLiteral("/home/k/Кайл 凱爾 \U0001F600.qnf");
        QTest::newRow("Windows") << QStringLiteral("C:\\Users\\k\\a b%\n.qnf");
    }

    // Any path a program is given arrives in the running one as it was, character for
    // character: a line feed, a carriage return or a "%" is no part of the framing.
    void exactPaths()
    {
        QFETCH(QString, path);
        const QStringList paths{path, QStringLiteral("/second.qnf"), path + path};
        const QByteArray bytes = encode(paths);
        const Message m = decode(bytes);
        QCOMPARE(m.state, Message::Complete);
        QCOMPARE(m.paths, paths);
        for (qsizetype n = 0; n < bytes.size(); ++n)
            QVERIFY2(decode(bytes.left(n)).state == Message::Incomplete, QByteArray::number(n).constData());

        QTemporaryDir dir;
        const QString name = uniqueName(dir);
        Channel channel;
        QVERIFY2(channel.listen(name), qPrintable(channel.error()));
        QSignalSpy arrived(&channel, &Channel::filesArrived);
        QVERIFY(sendFromThread(name, paths));
        QTRY_COMPARE(arrived.size(), 1);
        const QStringList got = arrived[0][0].toStringList();
        QCOMPARE(got.size(), paths.size());
        for (qsizetype i = 0; i < paths.size(); ++i)
            QCOMPARE(got[i].toUtf8(), paths[i].toUtf8());
    }

#if defined(Q_OS_UNIX)
    // The user's runtime folder when it is theirs alone, else the temporary folder with
    // the user in the name; one name per display, whatever its screen.
    void channelNames()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        const QString zero = channelName(env);
        QVERIFY2(zero.startsWith(dir.path() + QLatin1Char('/')), qPrintable(zero));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0.1"));
        QCOMPARE(channelName(env), zero);
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":1"));
        QVERIFY(channelName(env) != zero);
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
        QVERIFY(channelName(env) != zero);
        // A runtime folder others may enter, or none: not there.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther));
        const QString open = channelName(env);
        QVERIFY2(open.startsWith(QDir::tempPath() + QStringLiteral("/quorlan-%1-").arg(getuid())), qPrintable(open));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QCOMPARE(channelName(env), open);
    }
#endif

    // Files given to a second program arrive in the first, which answers; the second
    // then knows they were taken.
    void filesArrive()
    {
        QTemporaryDir dir;
        const QString name = uniqueName(dir);
        Channel channel;
        QVERIFY2(channel.listen(name), qPrintable(channel.error()));
        QSignalSpy arrived(&channel, &Channel::filesArrived);
        const QStringList paths{QStringLiteral("/a/one.qnf"), QStringLiteral("/b/two.per")};
        QVERIFY(sendFromThread(name, paths));
        QTRY_COMPARE(arrived.size(), 1);
        QCOMPARE(arrived[0][0].toStringList(), paths);
        // Without files: the running program is only brought to the front.
        QVERIFY(sendFromThread(name, {}));
        QTRY_COMPARE(arrived.size(), 2);
        QCOMPARE(arrived[1][0].toStringList(), QStringList{});
        // Held while the program starts: answered at once, reported when released.
        channel.hold(true);
        QVERIFY(sendFromThread(name, {QStringLiteral("/c.qnf")}));
        QVERIFY(sendFromThread(name, {QStringLiteral("/d.qnf")}));
        QCOMPARE(arrived.size(), 2);
        channel.hold(false);
        QCOMPARE(arrived.size(), 4);
        QCOMPARE(arrived[2][0].toStringList(), QStringList{QStringLiteral("/c.qnf")});
        QCOMPARE(arrived[3][0].toStringList(), QStringList{QStringLiteral("/d.qnf")});
    }

    // Many programs started at once (a file manager opening a selection one program per
    // file) all hand over: those beyond the peers served at once wait their turn.
    void manyAtOnce()
    {
        QTemporaryDir dir;
        const QString name = uniqueName(dir);
        Channel channel;
        QVERIFY2(channel.listen(name), qPrintable(channel.error()));
        QSignalSpy arrived(&channel, &Channel::filesArrived);
        constexpr int kPeers = 24;
        std::atomic<int> taken{0}, done{0};
        std::vector<std::thread> peers;
        for (int i = 0; i < kPeers; ++i)
            peers.emplace_back([&, i] {
                if (sendToRunning(name, {QStringLiteral("/many/%1.qnf").arg(i)}, 10000))
                    ++taken;
                ++done;
            });
        QTRY_COMPARE_WITH_TIMEOUT(done.load(), kPeers, 15000);
        for (std::thread &t : peers)
            t.join();
        QCOMPARE(taken.load(), kPeers);
        QTRY_COMPARE(arrived.size(), kPeers);
    }

    // Peers that say nothing and peers that hang up halfway through a message, more of
    // each than are served at once: once the silent ones are dropped for their silence,
    // a whole message is answered again.
    void hungUpPeersGiveTheirPlaceBack()
    {
        QTemporaryDir dir;
        const QString name = uniqueName(dir);
        Channel channel;
        channel.setIdleTimeout(300);
        QVERIFY2(channel.listen(name), qPrintable(channel.error()));
        QSignalSpy arrived(&channel, &Channel::filesArrived);
        constexpr int kEach = 8;
        std::vector<std::unique_ptr<QLocalSocket>> silent;
        for (int i = 0; i < kEach; ++i) {
            silent.push_back(std::make_unique<QLocalSocket>());
            silent.back()->connectToServer(name);
            QVERIFY(silent.back()->waitForConnected(1000));
        }
        for (int i = 0; i < kEach; ++i) {
            QLocalSocket half;
            half.connectToServer(name);
            QVERIFY(half.waitForConnected(1000));
            half.write("quorlan-open 2\n/half");
            // Not waited for: a pipe on Windows completes a write only once the other end
            // reads, which it does not while its peers wait.
            half.flush();
            half.abort();
        }
        for (const auto &peer : silent)
            QTRY_COMPARE_WITH_TIMEOUT(peer->state(), QLocalSocket::UnconnectedState, 5000);
        QVERIFY(sendFromThread(name, {QStringLiteral("/after.qnf")}));
        QTRY_COMPARE(arrived.size(), 1);
        QCOMPARE(arrived[0][0].toStringList(), QStringList{QStringLiteral("/after.qnf")});
        // And again, for as many as are served at once.
        for (int i = 0; i < kEach; ++i)
            QVERIFY(sendFromThread(name, {QStringLiteral("/again.qnf")}));
        QTRY_COMPARE(arrived.size(), 1 + kEach);
    }

    // Nobody listens: the second program runs on its own, without waiting long.
    void nobodyListens()
    {
        QTemporaryDir dir;
        QElapsedTimer t;
        t.start();
        QVERIFY(!sendToRunning(uniqueName(dir), {QStringLiteral("/a.qnf")}));
        QVERIFY(t.elapsed() < 1000);
    }

    // A channel held by a live program is not taken; the second program hands over.
    void secondListenerLoses()
    {
        QTemporaryDir dir;
        const QString name = uniqueName(dir);
        Channel first, second;
        QVERIFY(first.listen(name));
        QVERIFY(!second.listen(name));
        QVERIFY(second.error().contains(QStringLiteral("another Quorlan")));
        QSignalSpy arrived(&first, &Channel::filesArrived);
        QVERIFY(sendFromThread(name, {QStringLiteral("/x.qnf")}));
        QTRY_COMPARE(arrived.size(), 1);
    }

    // A killed program's lock that names this program's process number (under Wine every
    // program is process 32) is taken over; the lock of a live channel of this very
    // process is not.
    void deadLockOfThisNumberIsTakenOver()
    {
        QTemporaryDir dir;
        const QString name = uniqueName(dir);
        const QString lock = QDir::isAbsolutePath(name) ? name + QStringLiteral(".lock")
                                                        : QDir::temp().filePath(name + QStringLiteral(".lock"));
        QVERIFY(testsupport::leaveDeadLock(lock));
        Channel channel;
        QVERIFY2(channel.listen(name), qPrintable(channel.error()));
        Channel second;
        QVERIFY(!second.listen(name));
        QSignalSpy arrived(&channel, &Channel::filesArrived);
        QVERIFY(sendFromThread(name, {QStringLiteral("/w.qnf")}));
        QTRY_COMPARE(arrived.size(), 1);
    }

    // Something that connects and sends what is not a message gets nothing opened; the
    // channel goes on serving.
    void garbageIsDropped()
    {
        QTemporaryDir dir;
        const QString name = uniqueName(dir);
        Channel channel;
        QVERIFY(channel.listen(name));
        QSignalSpy arrived(&channel, &Channel::filesArrived);
        {
            QLocalSocket peer;
            peer.connectToServer(name);
            QVERIFY(peer.waitForConnected(1000));
            peer.write("rm -rf /\n\n");
            peer.flush();
            QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        }
        QVERIFY(sendFromThread(name, {QStringLiteral("/y.qnf")}));
        QTRY_COMPARE(arrived.size(), 1);
        QCOMPARE(arrived[0][0].toStringList(), QStringList{QStringLiteral("/y.qnf")});
    }

#if defined(Q_OS_UNIX)
    // A program killed while it ran leaves its socket behind: the next one takes it over.
    void leftoverSocketIsTakenOver()
    {
        QTemporaryDir dir;
        const QString name = uniqueName(dir);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(name);
        std::memcpy(addr.sun_path, encoded.constData(), size_t(encoded.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(fd); // bound, never listened: what a killed program leaves
        QVERIFY(QFileInfo::exists(name));
        QVERIFY(!sendToRunning(name, {}));
        Channel channel;
        QVERIFY2(channel.listen(name), qPrintable(channel.error()));
        QSignalSpy arrived(&channel, &Channel::filesArrived);
        QVERIFY(sendFromThread(name, {QStringLiteral("/z.qnf")}));
        QTRY_COMPARE(arrived.size(), 1);
    }

    // A socket of that name that belongs to another user gets none of this user's files,
    // and is not removed.
    void anotherUsersSocketIsLeftAlone()
    {
        if (getuid() != 0)
            QSKIP("needs to hand a socket to another user (run as root)");
        QTemporaryDir dir;
        const QString name = uniqueName(dir);
        QLocalServer other;
        other.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(other.listen(name));
        QCOMPARE(::chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
        int connections = 0;
        connect(&other, &QLocalServer::newConnection, this, [&] {
            while (QLocalSocket *s = other.nextPendingConnection()) {
                ++connections;
                s->write("ok\n");
            }
        });
        QVERIFY(!sendFromThread(name, {QStringLiteral("/secret.qnf")}, 500));
        QCOMPARE(connections, 0);
        Channel channel;
        QVERIFY(!channel.listen(name));
        QVERIFY(QFileInfo::exists(name));
    }
#endif
};

QTEST_GUILESS_MAIN(tst_OneProgram)
#include "tst_oneprogram.moc"
