// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classrecord.h"
#include "fields.h"
#include "gamelists.h"
#include "perexport.h"

#include <QMetaType>
#include <QObject>

#include <optional>

// One open class: its record, its document state (file, title, author and date state,
// modified flag), the lists its choices pick from and the name of its weapon list. Every
// change goes through here, and every view follows the signals: a class window shows the
// record and turns the user's edits into setText/setChoice calls; saving, exporting, the
// properties and the weapon list editor read and write the document.
class ClassDocument : public QObject {
    Q_OBJECT
public:
    explicit ClassDocument(const ClassLists &lists, QObject *parent = nullptr);

    const ClassRecord &record() const { return m_rec; }
    const DocState &state() const { return m_state; }
    const ClassLists &lists() const { return m_lists; }

    // A text field's new text. The count rule applies to an inventory count (an item that
    // forces a count keeps it); asking for a text other than the one held marks the class
    // modified, as typing does, also where the rule keeps the old text.
    void setText(FieldRef ref, const QString &text);
    // A choice field's new position in its list; a position the list does not have is
    // nothing selected (-1). A choice alone never marks the class modified: picking from a
    // list does not, typing into a choice's edit box does (the window says so).
    void setChoice(FieldRef ref, int position);
    // What a choice's edit box shows, as the window tells it: kept while the choice is
    // nothing selected (a text that is no entry of the list), for the marks and the export's
    // messages; a choice selected forgets it.
    void setTypedChoice(FieldRef ref, const QString &text);
    const TypedChoices &typedChoices() const { return m_typed; }
    // Every field in class file order (an item before its count, so the count rule sees
    // the item), each as setText/setChoice sets it.
    void setRecord(const ClassRecord &rec);

    bool isModified() const { return m_state.bMod; }
    void setModified(bool modified);
    // The whole document state at once (opening, saving, a new class).
    void setState(const DocState &state);

    // The weapon list in use: "weap.dat" or the class's own list.
    QString weapListName() const { return m_lists.weapListName; }
    void setWeapListName(const QString &name);
    // A weapon renamed: text and code of one position. The positions chosen stay; nothing
    // is marked modified.
    void setWeaponEntry(int position, const ListEntry &entry);
    // The weapon list the weapon list editor wrote: its name, file and entries, in the
    // same positions as before (choices stay; nothing is marked modified).
    void setWeaponList(const QString &name, const QString &path, const EntryList &entries);

Q_SIGNALS:
    // A field's value changed (only when it really did).
    void changed(FieldRef field);
    void modifiedChanged(bool modified);
    // strFile or strFileTitle changed.
    void fileChanged();
    // The rest of the document state changed (authors, dates, creating version).
    void stateChanged();
    void weapListNameChanged(const QString &name);
    // A weapon entry was renamed (its text or code), by setWeaponEntry or setWeaponList.
    void weaponEntryChanged(int position);
    // The weapon list was replaced as a whole (setWeaponList); emitted before the
    // weaponEntryChanged of each entry renamed.
    void weaponsChanged();

private:
    int listSize(Field f) const;
    // The code of the item chosen in an inventory pair, if any.
    std::optional<qint32> itemCode(int pair) const;

    ClassRecord m_rec;
    TypedChoices m_typed;
    DocState m_state;
    ClassLists m_lists;
};

Q_DECLARE_METATYPE(FieldRef)
