// SPDX-License-Identifier: GPL-3.0-or-later
#include "countrule.h"

namespace countrule {

std::optional<QString> forcedCount(std::optional<qint32> code)
{
    if (!code)
        return std::nullopt;
    const qint32 c = *code;
    const bool one = (c >= 121 && c <= 123) || (c >= 125 && c <= 127) || (c >= 131 && c <= 133)
                     || (c >= 135 && c <= 137);
    if (one)
        return QStringLiteral("1");
    if (c == 0)
        return QString();
    return std::nullopt;
}

bool applyToRecord(ClassRecord &rec, const EntryList &items)
{
    bool changed = false;
    for (int k = 0; k < ClassRecord::kItems; ++k) {
        // The rule runs when a count is set; a count read as empty raises no change.
        if (rec.txtNum[size_t(k)].isEmpty())
            continue;
        const int p = rec.cmbItem[size_t(k)];
        if (p < 0 || p >= items.size())
            continue;
        if (auto forced = forcedCount(items[p].code); forced && *forced != rec.txtNum[size_t(k)]) {
            rec.txtNum[size_t(k)] = *forced;
            changed = true;
        }
    }
    return changed;
}

} // namespace countrule
