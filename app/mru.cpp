// SPDX-License-Identifier: GPL-3.0-or-later
#include "mru.h"

#include "appsettings.h"
#include "plaintext.h"

using recentfiles::kSlots;

MRU::MRU(const std::array<QAction *, kSlots> &mnuFileMRU, QAction *mnuFileBar6,
         const std::array<QAction *, kSlots> &buttons)
    : m_entries(mnuFileMRU), m_bar(mnuFileBar6), m_buttons(buttons)
{
    // Hidden and empty until LoadMRU fills them.
    for (int i = 0; i < kSlots; ++i) {
        m_entries[i]->setVisible(false);
        setButton(i, QString());
    }
    m_bar->setVisible(false);
}

recentfiles::Slots MRU::slots() const
{
    recentfiles::Slots s;
    for (int i = 0; i < kSlots; ++i)
        s[i] = {recentfiles::titleOf(m_entries[i]->text()), m_entries[i]->data().toString()};
    return s;
}

void MRU::setEntry(int i, const recentfiles::Slot &slot)
{
    m_entries[i]->setText(recentfiles::caption(i, slot.title));
    m_entries[i]->setData(slot.path);
    // A menu entry's tooltip is its text unless set; a menu that shows tooltips must not
    // take a file name for markup.
    m_entries[i]->setToolTip(plaintext::toolTip(slot.title));
    // Entries are shown once they hold a file and stay shown for the rest of the run.
    if (!slot.isEmpty()) {
        m_entries[i]->setVisible(true);
        m_bar->setVisible(true);
    }
}

void MRU::setButton(int i, const QString &title)
{
    // The button's own text is the file title; it shows as the tooltip.
    m_buttons[i]->setText(title);
    m_buttons[i]->setToolTip(plaintext::toolTip(title));
    m_buttons[i]->setEnabled(!title.isEmpty());
}

void MRU::LoadMRU(const SettingsStore &store)
{
    for (int i = 0; i < kSlots; ++i) {
        const auto slot = recentfiles::fromStored(
            store.read(recentfiles::kSection, recentfiles::key(i), QStringLiteral(":")));
        setEntry(i, slot);
        if (!slot.isEmpty())
            setButton(i, slot.title);
    }
}

void MRU::SaveMRU(SettingsStore &store) const
{
    const recentfiles::Slots s = slots();
    for (int i = 0; i < kSlots; ++i)
        store.write(recentfiles::kSection, recentfiles::key(i), recentfiles::toStored(s[i]));
}

void MRU::AddFile(const QString &strFile, const QString &strFileTitle)
{
    recentfiles::Slots s = slots();
    if (!recentfiles::addFile(s, strFile, strFileTitle))
        return;
    for (int i = 0; i < kSlots; ++i)
        setEntry(i, s[i]);
    for (int i = 0; i < kSlots; ++i)
        setButton(i, s[i].title);
}
