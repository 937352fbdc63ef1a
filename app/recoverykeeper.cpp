// SPDX-License-Identifier: GPL-3.0-or-later
#include "recoverykeeper.h"

#include "classdocument.h"
#include "classfile.h"
#include "clock.h"
#include "frmdocument.h"

#include <QTimer>

RecoveryKeeper::RecoveryKeeper(recovery::Store &store, const Clock &clock,
                               std::function<void(const QString &)> failed, QObject *parent)
    : QObject(parent), m_store(store), m_clock(clock), m_failed(std::move(failed))
{
}

RecoveryKeeper::~RecoveryKeeper() = default;

RecoveryKeeper::Kept *RecoveryKeeper::find(const frmDocument *window)
{
    for (const auto &k : m_kept)
        if (k->window == window)
            return k.get();
    return nullptr;
}

void RecoveryKeeper::track(frmDocument *window)
{
    auto kept = std::make_shared<Kept>();
    kept->window = window;
    kept->slot = m_nextSlot++;
    kept->timer = new QTimer(this);
    kept->timer->setSingleShot(true);
    kept->timer->setInterval(kQuietMs);
    m_kept << kept;
    Kept *k = kept.get();
    connect(kept->timer, &QTimer::timeout, this, [this, k] { write(*k); });
    ClassDocument *doc = window->document();
    const auto follow = [this, k] { changed(*k); };
    connect(doc, &ClassDocument::changed, this, follow);
    connect(doc, &ClassDocument::stateChanged, this, follow);
    connect(doc, &ClassDocument::fileChanged, this, follow);
    connect(doc, &ClassDocument::weapListNameChanged, this, follow);
    connect(doc, &ClassDocument::modifiedChanged, this, [this, k](bool modified) {
        if (modified) {
            changed(*k);
            return;
        }
        // Saved (or undone back to the saved state): the file holds it.
        k->pending = false;
        k->timer->stop();
        m_store.remove(k->slot);
    });
    // Closed, saved or not: nothing of it to recover.
    connect(window, &QObject::destroyed, this, [this, k] {
        const int slot = k->slot;
        k->timer->stop();
        m_store.remove(slot);
        for (qsizetype i = 0; i < m_kept.size(); ++i)
            if (m_kept[i].get() == k) {
                k->timer->deleteLater();
                m_kept.removeAt(i);
                break;
            }
    });
    if (doc->isModified()) {
        k->changed = m_clock.now();
        write(*k);
    }
}

void RecoveryKeeper::changed(Kept &k)
{
    if (!k.window || !k.window->document()->isModified())
        return;
    k.changed = m_clock.now();
    if (!k.pending) {
        k.pending = true;
        k.waiting.start();
    }
    if (k.waiting.elapsed() >= kLongestWaitMs)
        write(k);
    else
        k.timer->start();
}

void RecoveryKeeper::write(Kept &k)
{
    k.pending = false;
    k.timer->stop();
    if (!k.window || !m_store.isOpen())
        return;
    const ClassDocument *doc = k.window->document();
    if (!doc->isModified())
        return;
    recovery::Entry e;
    e.file = doc->state().strFile;
    e.title = doc->state().strFileTitle;
    e.caption = k.window->windowTitle();
    e.changed = k.changed.isValid() ? k.changed : m_clock.now();
    e.classBytes = mdlSaveQNF::classFileBytes(doc->record(), doc->state());
    if (m_baseOf && !doc->state().neverSaved())
        std::tie(e.baseSize, e.baseDigest) = m_baseOf(k.window);
    const Status written = m_store.write(k.slot, e);
    if (!written && !std::exchange(m_told, true) && m_failed)
        m_failed(written.problem().reason);
}

void RecoveryKeeper::writePending()
{
    for (const auto &k : m_kept)
        if (k->pending)
            write(*k);
}

void RecoveryKeeper::finish()
{
    for (const auto &k : m_kept)
        k->timer->stop();
    m_store.removeAll();
}
