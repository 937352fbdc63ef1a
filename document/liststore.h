// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamelists.h"

#include <QHash>
#include <QString>

#include <memory>

class QStandardItemModel;

// The models the choice boxes of a class window show: each entry's text, its code in
// kCodeRole.
struct ChoiceModels {
    static constexpr int kCodeRole = Qt::UserRole;
    std::shared_ptr<QStandardItemModel> weapons;   // the weapon list
    std::shared_ptr<QStandardItemModel> items;     // the weapons, then invnumcount.dat
    std::shared_ptr<QStandardItemModel> maxValues; // invmaxval.dat
    std::shared_ptr<QStandardItemModel> ranks;     // the force ranks "0" to "4"
    bool shared = false; // the ListStore's models of the list files, not one window's

    // Models of these lists for one window alone.
    static ChoiceModels own(const ClassLists &lists);
    // Sets one weapon's text and code in the models that show weapons.
    void setWeapon(int position, const ListEntry &entry) const;
};

// The lists of the program's class windows. Each list file is read once (again only when
// its size or time changes on disk), and the models of its entries are built once and
// shared by every window whose lists are that file as read; a window whose lists differ
// (a list renamed in that window alone) has models of its own. Models live while a window
// shows them.
class ListStore {
public:
    explicit ListStore(const QString &programDir);
    ~ListStore();

    // The lists for a class, as gamelists::loadClassLists finds them.
    ListLoad load(const QString &strFile, const QString &strFileTitle,
                  const gamelists::FileProgress &progress = {});
    ChoiceModels models(const ClassLists &lists);
    // A weapon list written to `path`: the list read is now `entries`, and the shared
    // models of that file show them (positions stay, so choices made stay).
    void weaponsWritten(const QString &path, const EntryList &entries);

private:
    struct Shared {
        EntryList weapons, invNumCount;
        std::weak_ptr<QStandardItemModel> weaponModel, itemModel;
    };
    bool isAsRead(const QString &path, const EntryList &entries) const;

    QString m_programDir;
    gamelists::ListCache m_cache;
    QHash<QString, Shared> m_byWeapons; // by the weapon list's path
    EntryList m_maxValues;
    std::weak_ptr<QStandardItemModel> m_maxValueModel, m_rankModel;
};
