// SPDX-License-Identifier: GPL-3.0-or-later
#include "recentmenu.h"

#include "appsettings.h"
#include "plaintext.h"

#include <QAction>

using recentfiles::kSlots;

void RecentFiles::load(const SettingsStore &store)
{
    recentfiles::Slots read;
    for (int i = 0; i < kSlots; ++i)
        read[size_t(i)] = recentfiles::fromStored(
            store.read(recentfiles::kSection, recentfiles::key(i), QStringLiteral(":")));
    if (read == m_slots)
        return;
    m_slots = read;
    Q_EMIT changed();
}

void RecentFiles::save(SettingsStore &store) const
{
    // One list: slots of another run's list are not mixed into this one's.
    SettingsStore::Values values;
    for (int i = 0; i < kSlots; ++i)
        values.append({recentfiles::key(i), recentfiles::toStored(m_slots[size_t(i)])});
    store.writeGroup(recentfiles::kSection, values);
}

void RecentFiles::add(const QString &path, const QString &title)
{
    if (recentfiles::addFile(m_slots, path, title))
        Q_EMIT changed();
}

RecentFilesView::RecentFilesView(const RecentFiles &model,
                                 const std::array<QAction *, kSlots> &entries, QAction *bar,
                                 const std::array<QAction *, kSlots> &buttons, QObject *parent)
    : QObject(parent), m_model(model), m_entries(entries), m_bar(bar), m_buttons(buttons)
{
    // Hidden until a slot holds a file.
    for (QAction *a : m_entries)
        a->setVisible(false);
    m_bar->setVisible(false);
    update();
    connect(&model, &RecentFiles::changed, this, &RecentFilesView::update);
}

void RecentFilesView::update()
{
    for (int i = 0; i < kSlots; ++i) {
        const recentfiles::Slot &slot = m_model.slots()[size_t(i)];
        m_entries[size_t(i)]->setText(recentfiles::caption(i, plaintext::menuText(slot.title)));
        // A menu entry's tooltip is its text unless set; a menu that shows tooltips must
        // not take a file name for markup.
        m_entries[size_t(i)]->setToolTip(plaintext::toolTip(slot.title));
        // Entries are shown once they hold a file and stay shown for the rest of the run.
        if (!slot.isEmpty()) {
            m_entries[size_t(i)]->setVisible(true);
            m_bar->setVisible(true);
        }
        // The button's own text is the file title; it shows as the tooltip.
        QAction *button = m_buttons[size_t(i)];
        button->setText(plaintext::menuText(slot.title));
        button->setToolTip(plaintext::toolTip(slot.title));
        button->setEnabled(!slot.isEmpty());
    }
}
