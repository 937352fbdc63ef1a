// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QWidget;

// One running editor per user and graphical session. The first program listens on a
// local channel (a socket in the user's runtime folder on Linux, a named pipe on Windows);
// a program started later with files hands their paths to it and ends, and the running one
// opens them and comes to the front.
namespace oneprogram {

// The option that starts a program of its own even when one runs.
inline constexpr char kNewInstance[] = "--new-instance";

// The channel's name for this user and graphical session: the user's runtime folder when
// it is theirs, else the temporary folder with the user in the name; the display (X11 or
// Wayland) on Linux, the logon session on Windows.
QString channelName(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// The files a command line gives (the arguments after the program's name, options taken
// out), as absolute native paths from `workingDir`. The whole text is one path when it
// names a file or there is one argument; otherwise each argument that names a file is one.
QStringList givenFiles(const QStringList &arguments, const QString &workingDir);

// Hands `paths` to the program listening on `name`. True when it answered that it took
// them, within `timeoutMs` in all; false when no program listens there (or it belongs to
// another user, or did not answer).
bool sendToRunning(const QString &name, const QStringList &paths, int timeoutMs = 800);

// Brings a top-level window to the front and activates it, for a request that came from
// the user through another program.
void bringToFront(QWidget *window);

// The running side: listens on the channel and reports the files that arrive.
class Channel : public QObject {
    Q_OBJECT
public:
    explicit Channel(QObject *parent = nullptr);
    ~Channel() override;

    // Starts listening. A channel left behind by a program that ended without closing it
    // is taken over; one that a live program holds, one that another user's file blocks,
    // or one that cannot be made, is not (the reason is in error()). The program runs
    // without a channel then.
    bool listen(const QString &name);
    QString error() const { return m_error; }
    // While held (at start-up, before the main window can open files), what arrives is
    // kept, and reported when the hold ends.
    void hold(bool on);
    QString name() const;
    // How long a peer may stay silent before it is dropped (5 s; shorter in the tests).
    void setIdleTimeout(int ms) { m_idleMs = ms; }

Q_SIGNALS:
    // Paths another program was given; possibly none (it was started without files).
    void filesArrived(const QStringList &paths);

private:
    void readFrom(QLocalSocket *socket);
    void serve();
    // Every end of a peer's connection goes through drop(), which gives its place back.
    void drop(QLocalSocket *socket);
    void release(QObject *socket);

    QLocalServer *m_server = nullptr;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
    QSet<QObject *> m_live; // the peers served now
    int m_idleMs = 5000;
    QList<QStringList> m_kept;
    QString m_error;
};

// The message on the channel: a first line naming it, one line per path (UTF-8, with "%",
// LF and CR written as "%25", "%0A" and "%0D", so that any path arrives as it was given),
// an empty line to end it; the answer is "ok". Public for the tests.
QByteArray encode(const QStringList &paths);
struct Message {
    enum State { Incomplete, Bad, Complete } state = Incomplete;
    QStringList paths;
};
// What the bytes received so far hold. Anything not made by encode(), or longer than a
// command line can be, is Bad.
Message decode(const QByteArray &bytes);

} // namespace oneprogram
