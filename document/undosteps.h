// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classrecord.h"
#include "fields.h"
#include "gamelists.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

class ClassDocument;

// The steps of a class's undo history. A step holds only what it changed, so a long
// history stays small.
namespace undosteps {

// One field before and after.
struct FieldChange {
    FieldRef ref{Field::txtClsName, 0};
    QString oldText, newText;         // a text field
    int oldChoice = -1, newChoice = -1; // a choice field
};

// A change of field values: a run of typing in one field (later typing in the same field
// joins it until the run is closed), a choice picked, or what the count rule changed with
// it.
class FieldStep : public QUndoCommand {
public:
    FieldStep(ClassDocument *doc, QList<FieldChange> changes, bool typing);
    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;
    // The run ends: the next typing is a step of its own.
    void close() { m_closed = true; }
    bool typing() const { return m_typing; }
    const QList<FieldChange> &changes() const { return m_changes; }

private:
    ClassDocument *m_doc;
    QList<FieldChange> m_changes;
    bool m_typing;
    bool m_closed = false;
    bool m_first = true; // redo() is called as it is pushed: the change is already made
};

// The weapon list read again (the weapon list editor wrote it): what the window shows
// under the same choices. Not a change of the class.
struct WeaponList {
    QString name, path;
    EntryList entries;
};
class ListStep : public QUndoCommand {
public:
    ListStep(ClassDocument *doc, WeaponList before, WeaponList after);
    void undo() override;
    void redo() override;

private:
    ClassDocument *m_doc;
    WeaponList m_before, m_after;
    bool m_first = true;
};

// The name of a step as the Edit menu shows it after "Undo" and "Redo".
QString typingText(FieldRef ref);
QString choiceText(FieldRef ref);

} // namespace undosteps
