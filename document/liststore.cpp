// SPDX-License-Identifier: GPL-3.0-or-later
#include "liststore.h"

#include "fields.h"

#include <QStandardItemModel>

namespace {

void append(QStandardItemModel &m, const EntryList &entries)
{
    QList<QStandardItem *> rows;
    rows.reserve(entries.size());
    for (const ListEntry &e : entries) {
        auto *item = new QStandardItem(e.text);
        item->setData(e.code, ChoiceModels::kCodeRole);
        rows.append(item);
    }
    // One column of rows at once: one notification for the whole list.
    m.insertColumn(0, rows);
}

std::shared_ptr<QStandardItemModel> model(const EntryList &entries, const EntryList &more = {})
{
    auto m = std::make_shared<QStandardItemModel>();
    append(*m, entries + more);
    return m;
}

EntryList rankEntries()
{
    EntryList out;
    for (int r = 0; r < fields::kForceRanks; ++r)
        out.append({QString::number(r), r});
    return out;
}

} // namespace

ChoiceModels ChoiceModels::own(const ClassLists &lists)
{
    return {model(lists.weapons), model(lists.weapons, lists.invNumCount), model(lists.invMaxVal),
            model(rankEntries()), false};
}

void ChoiceModels::setWeapon(int position, const ListEntry &entry) const
{
    for (QStandardItemModel *m : {weapons.get(), items.get()}) {
        QStandardItem *item = m ? m->item(position) : nullptr;
        if (!item)
            continue;
        if (item->text() != entry.text)
            item->setText(entry.text);
        if (item->data(kCodeRole).toInt() != entry.code)
            item->setData(entry.code, kCodeRole);
    }
}

ListStore::ListStore(const QString &programDir) : m_programDir(programDir) {}

ListStore::~ListStore() = default;

ListLoad ListStore::load(const QString &strFile, const QString &strFileTitle,
                         const gamelists::FileProgress &progress)
{
    return gamelists::loadClassLists(strFile, strFileTitle, m_programDir, &m_cache, progress);
}

bool ListStore::isAsRead(const QString &path, const EntryList &entries) const
{
    const gamelists::ListRead *read = path.isEmpty() ? nullptr : m_cache.find(path);
    // Lists that share their entries compare at once.
    return read && read->entries == entries;
}

ChoiceModels ListStore::models(const ClassLists &lists)
{
    if (!isAsRead(lists.weapPath, lists.weapons))
        return ChoiceModels::own(lists);
    ChoiceModels out;
    out.shared = true;
    Shared &s = m_byWeapons[lists.weapPath];
    if (s.weapons != lists.weapons || s.invNumCount != lists.invNumCount) {
        // Read again since (or never shown): new models; windows over the old keep theirs.
        s = Shared{lists.weapons, lists.invNumCount, {}, {}};
    }
    out.weapons = s.weaponModel.lock();
    if (!out.weapons)
        s.weaponModel = out.weapons = model(lists.weapons);
    out.items = s.itemModel.lock();
    if (!out.items)
        s.itemModel = out.items = model(lists.weapons, lists.invNumCount);
    if (m_maxValues != lists.invMaxVal) {
        m_maxValues = lists.invMaxVal;
        m_maxValueModel.reset();
    }
    out.maxValues = m_maxValueModel.lock();
    if (!out.maxValues)
        m_maxValueModel = out.maxValues = model(lists.invMaxVal);
    out.ranks = m_rankModel.lock();
    if (!out.ranks)
        m_rankModel = out.ranks = model(rankEntries());
    return out;
}

void ListStore::weaponsWritten(const QString &path, const EntryList &entries)
{
    m_cache.put(path, entries);
    const auto it = m_byWeapons.find(path);
    if (it == m_byWeapons.end())
        return;
    const ChoiceModels shown{it->weaponModel.lock(), it->itemModel.lock(), {}, {}, true};
    if (it->weapons.size() != entries.size()) {
        // Not the same list any more: the next window gets models of its own.
        m_byWeapons.erase(it);
        return;
    }
    for (int p = 0; p < entries.size(); ++p)
        if (!(it->weapons[p] == entries[p]))
            shown.setWeapon(p, entries[p]);
    it->weapons = entries;
}
