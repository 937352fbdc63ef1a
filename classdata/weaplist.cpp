// SPDX-License-Identifier: GPL-3.0-or-later
#include "weaplist.h"

#include <QDir>

namespace weaplist {

EntryList renumbered(const EntryList &entries)
{
    EntryList out = entries;
    for (qsizetype p = 0; p < out.size(); ++p)
        out[p].code = out[p].text == kEmpty ? 0 : kFirstCode + qint32(p);
    return out;
}

QString sourcePath(const QString &classFolder, const QString &weapListName, const QString &programDir)
{
    if (weapListName == gamelists::kWeapons)
        return QDir(programDir).filePath(gamelists::kWeapons);
    return classFolder + weapListName;
}

QString targetName(const QString &weapListName, const QString &strFileTitle)
{
    if (weapListName == gamelists::kWeapons)
        return gamelists::perClassListName(strFileTitle);
    return weapListName;
}

} // namespace weaplist
