// SPDX-License-Identifier: GPL-3.0-or-later
#include "openclass.h"

#include "countrule.h"

namespace openclass {

classfile::ChoiceSizes choiceSizes(const ClassLists &lists)
{
    return {int(lists.weapons.size()), lists.itemCount(), int(lists.invMaxVal.size())};
}

Result<OpenedClass> openClass(const QString &path, const QString &title,
                              const QString &programDir, const QLocale &locale,
                              gamelists::ListCache *cache)
{
    return openClassWith(path, title, gamelists::loadClassLists(path, title, programDir, cache), locale);
}

Result<OpenedClass> openClassWith(const QString &path, const QString &title, ListLoad load,
                                  const QLocale &locale)
{
    auto file = mdlOpenQNF::openClassFile(path, title, choiceSizes(load.lists), locale);
    if (!file)
        return file.problem();
    OpenedClass out{std::move(file->rec), std::move(file->doc), std::move(load.lists),
                    std::move(load.problems), std::move(file->notes)};
    out.countsChanged = countrule::applyToRecord(out.rec, out.lists.items());
    return out;
}

Result<OpenedClass> importClass(const QString &path, const QString &programDir, const QLocale &locale,
                                gamelists::ListCache *cache)
{
    return importClassWith(path, gamelists::loadClassLists(DocState::kBlank, QString(), programDir, cache),
                           locale);
}

Result<OpenedClass> importClassWith(const QString &path, ListLoad load, const QLocale &locale)
{
    auto file = perimport::openPersonalityFile(path, load.lists, locale);
    if (!file)
        return file.problem();
    return OpenedClass{std::move(file->rec), std::move(file->doc), std::move(load.lists),
                       std::move(load.problems), std::move(file->notes)};
}

} // namespace openclass
