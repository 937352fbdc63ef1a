// SPDX-License-Identifier: GPL-3.0-or-later
#include "listmap.h"

#include "fields.h"

#include <QHash>

namespace listmap {

Mapped toLists(const ClassRecord &rec, const ClassLists &from, const ClassLists &to)
{
    Mapped out{rec, {}};
    if (from.weapons == to.weapons && from.invNumCount.size() == to.invNumCount.size())
        return out;
    // The first entry of each code, as reading a personality file finds it.
    QHash<qint32, int> byCode;
    for (int i = int(to.weapons.size()) - 1; i >= 0; --i)
        byCode.insert(to.weapons[i].code, i);
    const int fromWeapons = int(from.weapons.size());
    const int toWeapons = int(to.weapons.size());
    auto move = [&](FieldRef f, bool items) {
        int &pos = fields::choice(out.rec, f);
        if (pos < 0)
            return;
        if (pos >= fromWeapons) {
            const int k = pos - fromWeapons;
            pos = items && k < to.invNumCount.size() ? toWeapons + k : -1;
            return;
        }
        const ListEntry &e = from.weapons[pos];
        const auto it = byCode.constFind(e.code);
        if (it != byCode.constEnd()) {
            pos = *it;
            return;
        }
        pos = -1;
        out.lost << QStringLiteral("%1: %2 has no weapon with the code %3 (\"%4\"); the class file is written "
                                   "without it")
                        .arg(fields::place(f), to.weapListName)
                        .arg(e.code)
                        .arg(e.text);
    };
    move({Field::cmbDefWeap}, false);
    for (int i = 0; i < ClassRecord::kItems; ++i)
        move({Field::cmbItem, i}, true);
    move({Field::cmbParam38}, false);
    move({Field::cmbParam39}, false);
    return out;
}

} // namespace listmap
