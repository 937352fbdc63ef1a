// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields.h"

#include <QtGlobal>

namespace {

using enum Field;
using enum FieldKind;
using enum ChoiceList;

constexpr const char *kGroups = nullptr; // frames of the numbered groups are named by number

const FieldInfo kFields[] = {
    {txtClsName, "txtClsName", Text, 1, None, 0, nullptr, "Class Name:"},
    {txtClsVers, "txtClsVers", Text, 1, None, 0, nullptr, "Class Version:"},
    {txtClsDesc, "txtClsDesc", Text, 3, None, 0, nullptr, "Class Description:"},
    {txtParam00, "txtParam00", Text, 1, None, 0, nullptr, "File Number:"},
    {cmbDefWeap, "cmbDefWeap", Choice, 1, Weapons, 0, nullptr, "Default Weapon:"},
    {cmbItem, "cmbItem", Choice, ClassRecord::kItems, Items, 1, kGroups, "Item:"},
    {txtNum, "txtNum", Text, ClassRecord::kItems, None, 1, kGroups, "Number:"},
    {txtParam40, "txtParam40", Text, 1, None, 2, "Character Modifiers", "Maximum Velocity:"},
    {txtParam41, "txtParam41", Text, 1, None, 2, "Character Modifiers", "Maximum Rotation:"},
    {txtParam120, "txtParam120", Text, 1, None, 2, "Character Modifiers", "Minimum Mana:"},
    {txtParam22, "txtParam22", Text, 1, None, 2, "Damage Modifiers", "Impact Damage:"},
    {txtParam23, "txtParam23", Text, 1, None, 2, "Damage Modifiers", "Energy Damage:"},
    {txtParam24, "txtParam24", Text, 1, None, 2, "Damage Modifiers", "Fire Damage:"},
    {txtParam25, "txtParam25", Text, 1, None, 2, "Damage Modifiers", "Magic Damage:"},
    {txtParam26, "txtParam26", Text, 1, None, 2, "Damage Modifiers", "Saber Damage:"},
    {txtParam27, "txtParam27", Text, 1, None, 2, "Damage Modifiers", "Drowning Damage:"},
    {txtParam28, "txtParam28", Text, 1, None, 2, "Damage Modifiers", "Crush Damage:"},
    {txtParam30, "txtParam30", Text, 1, None, 2, "Force Power Effect Modifiers", "Chance that Force Pull will work:"},
    {txtParam31, "txtParam31", Text, 1, None, 2, "Force Power Effect Modifiers", "Duration of Force Blinding:"},
    {txtParam32, "txtParam32", Text, 1, None, 2, "Force Power Effect Modifiers", "Force Grip Damage:"},
    {txtParam33, "txtParam33", Text, 1, None, 2, "Force Power Effect Modifiers", "Deadly Sight Damage:"},
    {txtParam34, "txtParam34", Text, 1, None, 2, "Force Power Effect Modifiers", "Carbon Freeze Duration:"},
    {cmbParam38, "cmbParam38", Choice, 1, Weapons, 2, "Force Power Effect Modifiers", "Non-pullable weapon #1:"},
    {cmbParam39, "cmbParam39", Choice, 1, Weapons, 2, "Force Power Effect Modifiers", "Non-pullable weapon #2:"},
    {cmbInv, "cmbInv", Choice, ClassRecord::kMaxValues, MaxValues, 3, kGroups, "Item:"},
    {txtMaxVal, "txtMaxVal", Text, ClassRecord::kMaxValues, None, 3, kGroups, "Number:"},
    {cmbFPVal, "cmbFPVal", Choice, ClassRecord::kForcePowers, ForceRanks, 4, nullptr, nullptr},
};

const char *const kForceCaptions[ClassRecord::kForcePowers] = {
    "Force Defense:", "Force Jump:", "Force Speed:", "Force Seeing:", "Force Pull:",
    "Force Healing:", "Force Persuasion:", "Force Blinding:", "Force Absorb:",
    "Force Protection:", "Force Grip:", "Force Destruction:", "Force Deadly Sight:",
    "Force Far Sight:", "Force Project:", "Force Saber Throw:", "Force Push:",
    "Force Chain Lightning:",
};

QString withoutColon(QString s)
{
    if (s.endsWith(QLatin1Char(':')))
        s.chop(1);
    return s;
}

bool isGroupField(Field f)
{
    return f == cmbItem || f == txtNum || f == cmbInv || f == txtMaxVal;
}

} // namespace

namespace fields {

std::array<QString, kTabs> tabCaptions()
{
    return {QStringLiteral("General Info"), QStringLiteral("Inventory Number/Count Pairs"),
            QStringLiteral("Modifiers"), QStringLiteral("Inventory and Max Values"),
            QStringLiteral("Force Powers")};
}

std::span<const FieldInfo> all()
{
    return kFields;
}

const FieldInfo &info(Field f)
{
    const auto &fi = kFields[static_cast<int>(f)];
    Q_ASSERT(fi.field == f);
    return fi;
}

QString objectName(FieldRef ref)
{
    const FieldInfo &fi = info(ref.field);
    QString n = QString::fromLatin1(fi.name);
    if (fi.count > 1)
        n += QLatin1Char('_') + QString::number(ref.index);
    return n;
}

QString caption(FieldRef ref)
{
    if (ref.field == cmbFPVal)
        return QString::fromLatin1(kForceCaptions[ref.index]);
    return QString::fromLatin1(info(ref.field).caption);
}

QString accessibleName(FieldRef ref)
{
    const QString c = withoutColon(caption(ref));
    if (isGroupField(ref.field))
        return c + QStringLiteral(", Group #%1").arg(ref.index + 1);
    if (ref.field == txtClsDesc)
        return c + QStringLiteral(", Line %1").arg(ref.index + 1);
    return c;
}

QString place(FieldRef ref)
{
    const FieldInfo &fi = info(ref.field);
    if (isGroupField(ref.field))
        return tabCaptions()[size_t(fi.tab)] + QStringLiteral(", Group #%1").arg(ref.index + 1);
    const QString where = fi.frame ? QString::fromLatin1(fi.frame) : tabCaptions()[size_t(fi.tab)];
    return where + QStringLiteral(", ") + accessibleName(ref);
}

int listSize(ChoiceList list, int weapons, int items, int maxValues)
{
    switch (list) {
    case Weapons: return weapons;
    case Items: return items;
    case MaxValues: return maxValues;
    case ForceRanks: return kForceRanks;
    case None: break;
    }
    return 0;
}

const QString &text(const ClassRecord &r, FieldRef ref)
{
    switch (ref.field) {
    case txtClsName: return r.txtClsName;
    case txtClsVers: return r.txtClsVers;
    case txtClsDesc: return r.txtClsDesc.at(size_t(ref.index));
    case txtParam00: return r.txtParam00;
    case txtNum: return r.txtNum.at(size_t(ref.index));
    case txtParam40: return r.txtParam40;
    case txtParam41: return r.txtParam41;
    case txtParam120: return r.txtParam120;
    case txtParam22: return r.txtParam22;
    case txtParam23: return r.txtParam23;
    case txtParam24: return r.txtParam24;
    case txtParam25: return r.txtParam25;
    case txtParam26: return r.txtParam26;
    case txtParam27: return r.txtParam27;
    case txtParam28: return r.txtParam28;
    case txtParam30: return r.txtParam30;
    case txtParam31: return r.txtParam31;
    case txtParam32: return r.txtParam32;
    case txtParam33: return r.txtParam33;
    case txtParam34: return r.txtParam34;
    case txtMaxVal: return r.txtMaxVal.at(size_t(ref.index));
    default: break;
    }
    qFatal("fields::text: %s is not a text field", info(ref.field).name);
}

QString &text(ClassRecord &r, FieldRef ref)
{
    return const_cast<QString &>(text(static_cast<const ClassRecord &>(r), ref));
}

int &choice(ClassRecord &r, FieldRef ref)
{
    switch (ref.field) {
    case cmbDefWeap: return r.cmbDefWeap;
    case cmbItem: return r.cmbItem.at(size_t(ref.index));
    case cmbParam38: return r.cmbParam38;
    case cmbParam39: return r.cmbParam39;
    case cmbInv: return r.cmbInv.at(size_t(ref.index));
    case cmbFPVal: return r.cmbFPVal.at(size_t(ref.index));
    default: break;
    }
    qFatal("fields::choice: %s is not a choice field", info(ref.field).name);
}

int choice(const ClassRecord &r, FieldRef ref)
{
    return choice(const_cast<ClassRecord &>(r), ref);
}

} // namespace fields
