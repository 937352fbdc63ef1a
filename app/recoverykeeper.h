// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recovery.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class Clock;
class frmDocument;
class QTimer;

// Keeps each changed class window in the recovery folder: a moment after its last change
// (and at least every few seconds while the user keeps typing), the class file as the writer
// makes it. A class saved, or closed without saving, has its file removed; a normal end of
// the program removes them all.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // How long after the last change a class is written, and the longest a change waits.
    static constexpr int kQuietMs = 1000;
    static constexpr int kLongestWaitMs = 4000;

    // `failed` is told, once, why a recovery file could not be written.
    RecoveryKeeper(recovery::Store &store, const Clock &clock,
                   std::function<void(const QString &)> failed, QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    // The class file as a window last read or saved it (size and SHA-256; no digest when
    // not known), kept with its changes.
    using BaseOf = std::function<std::pair<qint64, QByteArray>(const frmDocument *)>;
    void setBaseOf(BaseOf baseOf) { m_baseOf = std::move(baseOf); }
    // Follows a new class window; a window that is modified already is kept at once.
    void track(frmDocument *window);
    // Writes every class whose change waits (the tests, the benchmarks).
    void writePending();
    // The program ends normally: nothing is left to recover.
    void finish();
    recovery::Store &store() { return m_store; }

private:
    struct Kept {
        QPointer<frmDocument> window;
        int slot = 0;
        QTimer *timer = nullptr;
        QDateTime changed;
        QElapsedTimer waiting; // since the oldest change not written
        bool pending = false;
    };
    void changed(Kept &k);
    void write(Kept &k);
    Kept *find(const frmDocument *window);

    recovery::Store &m_store;
    const Clock &m_clock;
    std::function<void(const QString &)> m_failed;
    BaseOf m_baseOf;
    bool m_told = false;
    int m_nextSlot = 1;
    QList<std::shared_ptr<Kept>> m_kept;
};
