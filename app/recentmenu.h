// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recentfiles.h"

#include <QObject>

#include <array>

class QAction;
class SettingsStore;

// The recent-files list: four slots, the most recent first, each a file title and its path.
// The File menu's entries and the toolbar's buttons are views of it (RecentFilesView).
class RecentFiles : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const recentfiles::Slots &slots() const { return m_slots; }

    // Reads the four slots from the store (section "MRU", keys "1" to "4", "title:path").
    void load(const SettingsStore &store);
    // Writes all four slots, an empty one as ":".
    void save(SettingsStore &store) const;
    // Puts a file opened or saved on top (recentfiles::addFile).
    void add(const QString &path, const QString &title);

Q_SIGNALS:
    void changed();

private:
    recentfiles::Slots m_slots;
};

// The File menu's four entries ("&1 " + title, shown once they hold a file and for the rest
// of the run, the separator below them too) and the toolbar's buttons MRU1 to MRU4 (the
// title as text and tooltip, enabled while they hold one), following a RecentFiles.
class RecentFilesView : public QObject {
public:
    RecentFilesView(const RecentFiles &model,
                    const std::array<QAction *, recentfiles::kSlots> &entries, QAction *bar,
                    const std::array<QAction *, recentfiles::kSlots> &buttons, QObject *parent);

private:
    void update();

    const RecentFiles &m_model;
    std::array<QAction *, recentfiles::kSlots> m_entries;
    QAction *m_bar;
    std::array<QAction *, recentfiles::kSlots> m_buttons;
};
