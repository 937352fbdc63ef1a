// SPDX-License-Identifier: GPL-3.0-or-later
#include "oneprogram.h"

#include "lockfiles.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if defined(QUORLAN_HAVE_XCB)
#include <xcb/xcb.h>
#endif
#if defined(Q_OS_UNIX)
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace oneprogram {

namespace {

// Version 2 escapes "%", line feeds and carriage returns in paths; version 1 dropped line
// feeds, so a path holding one opened another file. A peer of version 1 is refused (and
// runs a program of its own) rather than read with the wrong rules.
const QByteArray kHeader = QByteArrayLiteral("quorlan-open 2\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// Far more than any command line holds; a peer sending more is not one of ours.
constexpr qsizetype kMaxMessage = 1 << 20;
// Peers served at once, each holding at most one message; more wait in the channel's
// queue (not refused), so many programs started together all hand over, and no number
// of peers holds more than this many messages in memory.
constexpr int kServedAtOnce = 8;
// What Qt reads ahead of the message reader for one peer; the rest waits in the system.
constexpr qint64 kReadAhead = 64 * 1024;

// A name part of letters, digits, "-" and "_" only; a long one is shortened to a hash.
QString namePart(const QString &text)
{
    QString out = text;
    out.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    if (out.size() > 32)
        out = QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    return out;
}

#if defined(Q_OS_UNIX)
// The display without its screen number: ":0" and ":0.0" are one session.
QString displayKey(const QProcessEnvironment &env)
{
    QString display = env.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (!display.isEmpty())
        return QStringLiteral("wl-") + namePart(display);
    display = env.value(QStringLiteral("DISPLAY"));
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    const qsizetype dot = display.indexOf(QLatin1Char('.'), colon < 0 ? 0 : colon);
    if (colon >= 0 && dot > colon)
        display.truncate(dot);
    return QStringLiteral("x11-") + namePart(display.isEmpty() ? QStringLiteral("none") : display);
}

// The runtime folder when it is a folder of this user's that only they can enter.
QString ownRuntimeDir(const QProcessEnvironment &env)
{
    const QString dir = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        return QString();
    const QFileInfo fi(dir);
    if (!fi.isDir() || fi.isSymLink() || fi.ownerId() != uint(getuid()))
        return QString();
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (fi.permissions() & others)
        return QString();
    return fi.absoluteFilePath();
}

// A socket left in a shared folder by another user must not receive this user's files.
bool ownedByUs(const QString &name)
{
    const QFileInfo fi(name);
    return fi.exists() && !fi.isSymLink() && fi.ownerId() == uint(getuid());
}
#endif

} // namespace

#if defined(QUORLAN_HAVE_XCB)
namespace {
// Qt asks for activation as an application (source 1), which window managers that
// prevent focus stealing (openbox, KWin, Mutter) turn down when another window had the
// user's input later than this program's last event. The request here is the user's: a
// file opened in the file manager, given to another program that handed it over. So it is
// sent as a direct user action (source 2), as the window manager specification has it.
bool askX11WindowManager(QWindow *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window)
        return false;
    xcb_connection_t *c = x11->connection();
    static const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(c);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(window->winId());
    ev.type = atom->atom;
    ev.data.data32[0] = 2; // a direct user action
    ev.data.data32[1] = XCB_CURRENT_TIME;
    std::free(atom);
    xcb_send_event(c, 0, screen.data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
    return true;
}
} // namespace
#endif

void bringToFront(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
#if defined(QUORLAN_HAVE_XCB)
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        askX11WindowManager(window->windowHandle());
#endif
}

QString channelName(const QProcessEnvironment &env)
{
#if defined(Q_OS_UNIX)
    const QString leaf = QStringLiteral("quorlan-") + displayKey(env);
    const QString runtime = ownRuntimeDir(env);
    if (!runtime.isEmpty())
        return runtime + QLatin1Char('/') + leaf;
    // Without a runtime folder of its own: the shared temporary folder, the user's number
    // in the name; ownedByUs() keeps another user's socket of that name from being used.
    return QDir::tempPath() + QStringLiteral("/quorlan-%1-").arg(getuid()) + displayKey(env);
#elif defined(Q_OS_WIN)
    // Named pipes are seen by every session of the machine: the user and the logon session
    // make the name theirs; the pipe's access list (UserAccessOption) keeps others out.
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return QStringLiteral("Quorlan-%1-%2").arg(namePart(env.value(QStringLiteral("USERNAME"))),
                                               QString::number(session));
#else
    return QStringLiteral("Quorlan-") + namePart(env.value(QStringLiteral("USER")));
#endif
}

QStringList givenFiles(const QStringList &arguments, const QString &workingDir)
{
    const QDir base(workingDir);
    const auto absolute = [&base](const QString &path) {
        return QDir::toNativeSeparators(QDir::cleanPath(base.absoluteFilePath(path)));
    };
    if (arguments.isEmpty())
        return {};
    const QString whole = arguments.join(QLatin1Char(' '));
    if (arguments.size() == 1 || QFileInfo(base.absoluteFilePath(whole)).isFile())
        return {absolute(whole)};
    QStringList out;
    for (const QString &a : arguments)
        if (QFileInfo(base.absoluteFilePath(a)).isFile())
            out << absolute(a);
    // None of them a file: the whole text, so that the message names what was given.
    return out.isEmpty() ? QStringList{absolute(whole)} : out;
}

QByteArray encode(const QStringList &paths)
{
    // Each path whole, whatever it holds: a line feed is a legal character of a file name
    // on Linux. "%", LF and CR are written as "%25", "%0A" and "%0D"; nothing else is
    // escaped, so a message reads as the paths it carries.
    QByteArray out = kHeader;
    for (const QString &p : paths) {
        for (const char c : p.toUtf8()) {
            switch (c) {
            case '%': out += "%25"; break;
            case '\n': out += "%0A"; break;
            case '\r': out += "%0D"; break;
            default: out += c;
            }
        }
        out += '\n';
    }
    return out + '\n';
}

namespace {

// One line of a message back to its path; false for an escape encode() does not write
// (a lone "%", another code, lower-case digits), bytes that are not UTF-8 or a NUL.
bool decodeLine(const QByteArray &line, QString &path)
{
    QByteArray raw;
    raw.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != '%') {
            raw += line[i];
            continue;
        }
        const QByteArray code = line.mid(i + 1, 2);
        if (code == "25")
            raw += '%';
        else if (code == "0A")
            raw += '\n';
        else if (code == "0D")
            raw += '\r';
        else
            return false;
        i += 2;
    }
    path = QString::fromUtf8(raw);
    return path.toUtf8() == raw && !raw.contains('\0');
}

} // namespace

Message decode(const QByteArray &bytes)
{
    if (bytes.size() > kMaxMessage)
        return {Message::Bad, {}};
    const qsizetype n = std::min(bytes.size(), kHeader.size());
    if (bytes.left(n) != kHeader.left(n))
        return {Message::Bad, {}};
    if (bytes.size() < kHeader.size())
        return {};
    Message m;
    qsizetype at = kHeader.size();
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            return {};
        if (end == at) {
            m.state = end + 1 == bytes.size() ? Message::Complete : Message::Bad;
            return m;
        }
        QString path;
        if (!decodeLine(bytes.mid(at, end - at), path))
            return {Message::Bad, {}};
        m.paths << path;
        at = end + 1;
    }
}

bool sendToRunning(const QString &name, const QStringList &paths, int timeoutMs)
{
    // A symbolic link in a shared folder could point at anybody's socket.
    if (QFileInfo(name).isSymLink())
        return false;
#if defined(Q_OS_UNIX)
    if (QDir::isAbsolutePath(name) && !ownedByUs(name))
        return false;
#endif
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1))))
        return false;
#if defined(Q_OS_WIN)
    // The program that was started by the user may bring a window of another to the front;
    // the running one may not, unless allowed.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    socket.write(encode(paths));
    if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
        return false;
    QByteArray answer;
    while (answer.size() < kAnswer.size() && !deadline.hasExpired()) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
        answer += socket.read(kAnswer.size() - answer.size());
    }
    return answer == kAnswer;
}

Channel::Channel(QObject *parent) : QObject(parent)
{
}

Channel::~Channel()
{
    // The server closes its socket (and removes its file) before the lock is given up.
    m_live.clear();
    delete m_server;
    m_lock.reset();
}

void Channel::hold(bool on)
{
    m_held = on;
    while (!m_held && !m_kept.isEmpty())
        Q_EMIT filesArrived(m_kept.takeFirst());
}

QString Channel::name() const
{
    return m_server ? m_server->fullServerName() : QString();
}

static QString lockPath(const QString &name)
{
    // Beside the socket on Linux; named pipes have no folder, so the user's temporary one.
    if (QDir::isAbsolutePath(name))
        return name + QStringLiteral(".lock");
    return QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock"));
}

bool Channel::listen(const QString &name)
{
    delete m_server;
    m_server = nullptr;
    // Who holds the channel is told by a lock file, not by the socket: Qt puts a socket
    // with access options in place by renaming it over any file of that name, so a second
    // listener would silently take the channel from a live program. A lock whose process
    // has ended is taken over (QLockFile checks the process, lockfiles one that names this
    // process), never one by its age.
    m_lock = std::make_unique<QLockFile>(lockPath(name));
    m_lock->setStaleLockTime(0);
    if (!lockfiles::tryLock(*m_lock)) {
        m_error = m_lock->error() == QLockFile::LockFailedError
                      ? QStringLiteral("another Quorlan listens on %1").arg(name)
                      : QStringLiteral("%1 cannot be made").arg(QDir::toNativeSeparators(lockPath(name)));
        m_lock.reset();
        return false;
    }
    m_server = new QLocalServer(this);
    // Only this user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
#if defined(Q_OS_UNIX)
    // What is left there belongs to a program that ended; only a leftover of this user's
    // is removed from a shared folder.
    if (QFileInfo(name).isSymLink() || (QFileInfo::exists(name) && ownedByUs(name)))
        QLocalServer::removeServer(name);
    if (QFileInfo(name).isSymLink() || (QFileInfo::exists(name) && !ownedByUs(name))) {
        m_error = QStringLiteral("%1 belongs to another user").arg(name);
        delete m_server;
        m_server = nullptr;
        m_lock.reset();
        return false;
    }
#endif
    if (!m_server->listen(name)) {
        m_error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        m_lock.reset();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &Channel::serve);
    return true;
}

void Channel::serve()
{
    while (int(m_live.size()) < kServedAtOnce && m_server && m_server->hasPendingConnections()) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        m_live.insert(socket);
        // However it goes (deleted by anyone, its server included), its place is given back.
        connect(socket, &QObject::destroyed, this, [this, socket] { release(socket); });
        socket->setReadBufferSize(kReadAhead);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A peer that connects and says nothing does not keep its socket for good.
        QTimer *idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, this, [this, socket] { drop(socket); });
        idle->start(m_idleMs);
        // A connection waits in the server's queue with its socket already reading: a peer
        // that sent its message and hung up meanwhile is disconnected before it is taken,
        // and says so no more.
        if (socket->bytesAvailable())
            readFrom(socket);
        if (m_live.contains(socket) && socket->state() != QLocalSocket::ConnectedState)
            drop(socket);
    }
}

void Channel::drop(QLocalSocket *socket)
{
    if (!m_live.contains(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    release(socket);
}

void Channel::release(QObject *socket)
{
    // The next one waiting, from the event loop: this may run inside the socket's own signal.
    if (m_live.remove(socket))
        QTimer::singleShot(0, this, &Channel::serve);
}

void Channel::readFrom(QLocalSocket *socket)
{
    QByteArray received = socket->property("received").toByteArray();
    received += socket->readAll();
    const Message m = decode(received);
    switch (m.state) {
    case Message::Incomplete:
        socket->setProperty("received", received);
        return;
    case Message::Bad:
        drop(socket);
        return;
    case Message::Complete:
        socket->setProperty("received", QByteArray());
        // The peer closes once it has read the answer: a pipe closed by the server on
        // Windows drops what the peer has not read yet.
        socket->write(kAnswer);
        socket->flush();
        if (m_held)
            m_kept << m.paths;
        else
            Q_EMIT filesArrived(m.paths);
        return;
    }
}

} // namespace oneprogram
