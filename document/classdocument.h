// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classrecord.h"
#include "fields.h"
#include "gamelists.h"
#include "undosteps.h"
#include "perexport.h"
#include "result.h"
#include "textscans.h"

#include <QDateTime>
#include <QLocale>
#include <QMetaType>
#include <QObject>
#include <QUndoStack>

#include <memory>
#include <optional>

// One open class: its record, its document state (file, title, author and date state,
// modified flag), the lists its choices pick from and the name of its weapon list. Every
// change goes through here, and every view follows the signals: a class window shows the
// record and turns the user's edits into setText/setChoice calls; saving, exporting, the
// properties and the weapon list editor read and write the document.
class ClassDocument : public QObject {
    Q_OBJECT
public:
    // An empty record on `lists`, never saved, not modified, with an empty document state.
    explicit ClassDocument(const ClassLists &lists, QObject *parent = nullptr);
    ~ClassDocument() override;

    // A new class (New): never saved, not modified, the user as its creator and last
    // modifier, created `now` by this program. Until its first save it takes the user's
    // author information as it stands (setUserAuthor, save).
    static std::unique_ptr<ClassDocument> create(const ClassLists &lists, const AuthorInfo &author,
                                                  const QDateTime &now);

    // Where a document is read from: a class file (Open, the recent files, the command line,
    // a drop) or a personality file imported as a new class (Import, a drop).
    enum class Source { ClassFile, PersonalityFile };
    // What reading found besides the class, for the user to be told.
    struct ReadNotes {
        QList<Problem> lists; // lists that failed; their entries up to the problem are used
        QList<Problem> lines; // lines read with a problem that did not stop the reading
    };
    // The one way a document comes from a file: `path` read over `load` (the lists loaded
    // for it). A class file gives a class that has that file and is not modified (unless
    // the count rule changed a count as it was read); a personality file gives a new class
    // without a file, modified, as it is not saved anywhere yet.
    static Result<std::unique_ptr<ClassDocument>> read(Source source, const QString &path,
                                                       const QString &title, ListLoad load,
                                                       ReadNotes *notes = nullptr,
                                                       const QLocale &locale = QLocale());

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
    // The whole document state at once.
    void setState(const DocState &state);

    // Writes the class file to `path` as `title`, with the user (`author`) as the last
    // modifier and `now` as the date modified; a class never saved takes `author` as its
    // creator too. Only once the file is written does the document take the new state
    // and become unmodified, and saved() follows; on failure nothing changes.
    // `readWith` are the lists the file will be read back with (the weapon list beside it,
    // which need not be the document's): the file holds positions of those, found by the
    // weapons' codes, so that the class opens with the weapons the user sees.
    Status save(const QString &path, const QString &title, const AuthorInfo &author,
                const QDateTime &now, const ClassLists &readWith);
    Status save(const QString &path, const QString &title, const AuthorInfo &author,
                const QDateTime &now);
    // What a class file read back with `readWith` would not hold as the document has it,
    // one message each.
    QStringList unsaved(const ClassLists &readWith) const;
    // The user's author information changed: a new class not saved yet takes it as its
    // creator and last modifier; any other class keeps the authors it has.
    void setUserAuthor(const AuthorInfo &author);

    // What would stop the export now, in the export's order (perexport::problems).
    const QList<perexport::FieldProblem> &exportProblems() const { return m_exportProblems; }
    // The fields' other troubles: what the export writes but the game will not get as the
    // user sees it (perexport::cautions), then what the class file cannot hold
    // (classfile::losses).
    const QList<perexport::FieldProblem> &exportCautions() const { return m_exportCautions; }

    // The weapon list in use: "weap.dat" or the class's own list.
    QString weapListName() const { return m_lists.weapListName; }
    void setWeapListName(const QString &name);
    // A weapon renamed: text and code of one position. The positions chosen stay; nothing
    // is marked modified.
    void setWeaponEntry(int position, const ListEntry &entry);
    // The weapon list the weapon list editor wrote: its name, file and entries, in the
    // same positions as before (choices stay; nothing is marked modified).
    void setWeaponList(const QString &name, const QString &path, const EntryList &entries);

    // The class's undo history: each run of typing in one field, each choice picked and
    // each weapon list read again is a step. Undoing or redoing back to the state last
    // saved (or read) makes the class unmodified, any other state modified. Only the
    // user's edits through setText and setChoice are steps; setRecord is not.
    QUndoStack *undoStack() const { return m_undo; }
    // The user left the field: the next typing is a step of its own.
    void closeTypingRun();
    // The class read again from its file, which another program changed: record, state
    // and weapon list as `read` holds them. The history starts again: its steps were
    // changes of what the file held before.
    void takeContents(const ClassDocument &read);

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
    // The class file was written (save); the document state is the saved one.
    void saved();
    // exportProblems() or exportCautions() changed.
    void exportProblemsChanged();

private:
    friend class undosteps::FieldStep;
    friend class undosteps::ListStep;
    // A step undone (`after` false) or redone: the fields as they were, without the rules
    // (the values were the rules' own), and the modified state as the step leaves it.
    void applyStep(const QList<undosteps::FieldChange> &changes, bool after);
    void applyList(const undosteps::WeaponList &list);
    void record(QUndoCommand *step, bool wasModified);
    void settleModified();

    int listSize(Field f) const;
    // The code of the item chosen in an inventory pair, if any.
    std::optional<qint32> itemCode(int pair) const;
    void checkExport();

    ClassRecord m_rec;
    TypedChoices m_typed;
    DocState m_state;
    ClassLists m_lists;
    QList<perexport::FieldProblem> m_exportProblems, m_exportCautions;
    TextScans m_scans; // the checks' looks through long texts, kept while they are unchanged
    bool m_authorIsUser = false; // a new class, not saved yet: its creator is the user
    QUndoStack *m_undo = nullptr;
    bool m_recording = true; // off while setRecord loads a record
    bool m_stepping = false; // an undo or redo is being applied
};

Q_DECLARE_METATYPE(FieldRef)
