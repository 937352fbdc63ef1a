// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classrecord.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <span>

// The catalogue of the class record's fields: name, kind, list, tab and captions. Every
// other part addresses a value through it: the class file layout, the export, the editor
// window's controls and their accessible names.
enum class Field : unsigned char {
    txtClsName, txtClsVers, txtClsDesc, txtParam00, cmbDefWeap,
    cmbItem, txtNum,
    txtParam40, txtParam41, txtParam120,
    txtParam22, txtParam23, txtParam24, txtParam25, txtParam26, txtParam27, txtParam28,
    txtParam30, txtParam31, txtParam32, txtParam33, txtParam34, cmbParam38, cmbParam39,
    cmbInv, txtMaxVal,
    cmbFPVal,
};

enum class FieldKind { Text, Choice };

// The list a choice field picks from.
enum class ChoiceList {
    None,       // a text field
    Weapons,    // the weapon list
    Items,      // the weapon list followed by invnumcount.dat
    MaxValues,  // invmaxval.dat
    ForceRanks, // the fixed ranks "0" to "4"
};

struct FieldRef {
    Field field;
    int index = 0;
    bool operator==(const FieldRef &) const = default;
};
inline size_t qHash(FieldRef ref, size_t seed = 0)
{
    return ::qHashMulti(seed, int(ref.field), ref.index);
}

struct FieldInfo {
    Field field;
    const char *name;    // the control's name
    FieldKind kind;
    int count;           // 1, or the size of the control array
    ChoiceList list;
    int tab;             // 0 to 4
    const char *frame;   // caption of the frame around it, or nullptr
    const char *caption; // label caption, colon included (per index for cmbFPVal)
};

namespace fields {

inline constexpr int kTabs = 5;
std::array<QString, kTabs> tabCaptions();

std::span<const FieldInfo> all();
const FieldInfo &info(Field f);

// "txtClsName", or "cmbItem_3" for index 3 of a control array.
QString objectName(FieldRef ref);
// The label caption with its colon ("Item:", "Force Pull:").
QString caption(FieldRef ref);
// The caption without its colon, with its group where the caption repeats
// ("Item, Group #4", "Class Description, Line 2").
QString accessibleName(FieldRef ref);
// Where a field stands, for messages: "Inventory Number/Count Pairs, Group #3" for a
// group's fields, "Damage Modifiers, Impact Damage" for the others ("General Info,
// Class Description, Line 2").
QString place(FieldRef ref);

// The number of entries of a choice list, given the sizes of the loaded lists.
int listSize(ChoiceList list, int weapons, int items, int maxValues);

QString &text(ClassRecord &rec, FieldRef ref);
const QString &text(const ClassRecord &rec, FieldRef ref);
int &choice(ClassRecord &rec, FieldRef ref);
int choice(const ClassRecord &rec, FieldRef ref);

// The ranks of the force-power lists.
inline constexpr int kForceRanks = 5;

} // namespace fields
