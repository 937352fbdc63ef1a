// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recentfiles.h"

#include <QAction>

#include <array>

class SettingsStore;

// The recent-files list of the File menu. The four menu entries are the list: an entry's
// caption is "&1 " + a file title and its data is the file's path. The toolbar buttons MRU1
// to MRU4 mirror the titles and are enabled while they hold one.
class MRU {
public:
    MRU(const std::array<QAction *, recentfiles::kSlots> &mnuFileMRU, QAction *mnuFileBar6,
        const std::array<QAction *, recentfiles::kSlots> &buttons);

    // Reads the four slots from the store (section "MRU", keys "1" to "4", "title:path").
    void LoadMRU(const SettingsStore &store);
    // Writes all four slots, an empty one as ":".
    void SaveMRU(SettingsStore &store) const;
    // Puts a file opened or saved on top.
    void AddFile(const QString &strFile, const QString &strFileTitle);

    // The slots as the menu entries hold them.
    recentfiles::Slots slots() const;

private:
    void setEntry(int i, const recentfiles::Slot &slot);
    void setButton(int i, const QString &title);

    std::array<QAction *, recentfiles::kSlots> m_entries;
    QAction *m_bar;
    std::array<QAction *, recentfiles::kSlots> m_buttons;
};
