// SPDX-License-Identifier: GPL-3.0-or-later
#include "classdocument.h"

#include "classfile.h"
#include "countrule.h"
#include "listmap.h"
#include "openclass.h"

#include <algorithm>
#include <utility>

ClassDocument::ClassDocument(const ClassLists &lists, QObject *parent)
    : QObject(parent), m_lists(lists), m_undo(new QUndoStack(this))
{
    connect(m_undo, &QUndoStack::indexChanged, this, [this] {
        if (std::exchange(m_stepping, false))
            settleModified();
    });
    checkExport();
}

ClassDocument::~ClassDocument()
{
    // The history goes first, without a word to those who follow it: they may be going too.
    m_undo->blockSignals(true);
    delete m_undo;
}

void ClassDocument::record(QUndoCommand *step, bool wasModified)
{
    if (!m_recording || m_stepping) {
        delete step;
        return;
    }
    // Modified where the history says clean (an imported or restored class, typing that is
    // no step): the state before this step is not the saved one.
    if (wasModified && m_undo->index() == m_undo->cleanIndex())
        m_undo->resetClean();
    m_undo->push(step);
}

void ClassDocument::takeContents(const ClassDocument &read)
{
    m_recording = false;
    setWeaponList(read.m_lists.weapListName, read.m_lists.weapPath, read.m_lists.weapons);
    setRecord(read.m_rec);
    m_typed = read.m_typed;
    m_recording = true;
    m_undo->clear();
    setState(read.m_state);
    checkExport();
}

void ClassDocument::closeTypingRun()
{
    if (m_undo->index() == 0)
        return;
    auto *top = const_cast<QUndoCommand *>(m_undo->command(m_undo->index() - 1));
    if (auto *step = dynamic_cast<undosteps::FieldStep *>(top))
        step->close();
}

void ClassDocument::applyStep(const QList<undosteps::FieldChange> &changes, bool after)
{
    m_stepping = true;
    for (const undosteps::FieldChange &c : changes) {
        if (fields::info(c.ref.field).kind == FieldKind::Choice)
            fields::choice(m_rec, c.ref) = after ? c.newChoice : c.oldChoice;
        else
            fields::text(m_rec, c.ref) = after ? c.newText : c.oldText;
        Q_EMIT changed(c.ref);
    }
    checkExport();
}

void ClassDocument::applyList(const undosteps::WeaponList &list)
{
    m_stepping = true;
    m_recording = false;
    setWeaponList(list.name, list.path, list.entries);
    m_recording = true;
}

void ClassDocument::settleModified()
{
    // Unmodified only at the state last saved, or at one that differs from it by steps
    // that do not change the class (a list read again).
    const int clean = m_undo->cleanIndex();
    bool modified = clean < 0;
    if (!modified) {
        const int from = std::min(clean, m_undo->index()), to = std::max(clean, m_undo->index());
        for (int i = from; i < to && !modified; ++i)
            modified = dynamic_cast<const undosteps::FieldStep *>(m_undo->command(i)) != nullptr;
    }
    // A step undone ends the run of typing it was.
    closeTypingRun();
    m_stepping = true; // not a new clean state
    setModified(modified);
    m_stepping = false;
}

std::unique_ptr<ClassDocument> ClassDocument::create(const ClassLists &lists, const AuthorInfo &author,
                                                     const QDateTime &now)
{
    auto doc = std::make_unique<ClassDocument>(lists);
    doc->m_state = newClassState(author, now);
    doc->m_authorIsUser = true;
    return doc;
}

Result<std::unique_ptr<ClassDocument>> ClassDocument::read(Source source, const QString &path,
                                                           const QString &title, ListLoad load,
                                                           ReadNotes *notes, const QLocale &locale)
{
    const bool classFile = source == Source::ClassFile;
    Result<OpenedClass> opened = classFile ? openclass::openClassWith(path, title, std::move(load), locale)
                                           : openclass::importClassWith(path, std::move(load), locale);
    if (!opened)
        return opened.problem();
    auto doc = std::make_unique<ClassDocument>(opened->lists);
    // The record as read, the count rule applied as reading applies it: no field is set
    // one by one, so nothing marks the class modified that the user did not change.
    doc->m_rec = std::move(opened->rec);
    doc->m_state = std::move(opened->doc);
    if (classFile) {
        doc->m_state.strFile = path;
        doc->m_state.strFileTitle = title;
        doc->m_state.bMod = opened->countsChanged;
    } else {
        // It has no class file yet: Save asks for a name.
        doc->m_state.strFile = DocState::kBlank;
        doc->m_state.strFileTitle.clear();
        doc->m_state.bMod = true;
    }
    doc->checkExport();
    if (notes)
        *notes = {std::move(opened->listProblems), std::move(opened->notes)};
    return doc;
}

// The export's check, after every change of what it looks at (the record and the lists).
void ClassDocument::checkExport()
{
    QList<perexport::FieldProblem> now = perexport::problems(m_rec, m_lists, &m_typed, &m_scans);
    QList<perexport::FieldProblem> cautions = perexport::cautions(m_rec, m_lists, &m_typed);
    for (const classfile::Loss &loss : classfile::losses(m_rec, &m_scans))
        cautions << perexport::FieldProblem{loss.field, loss.reason};
    if (now == m_exportProblems && cautions == m_exportCautions)
        return;
    m_exportProblems = std::move(now);
    m_exportCautions = std::move(cautions);
    Q_EMIT exportProblemsChanged();
}

Status ClassDocument::save(const QString &path, const QString &title, const AuthorInfo &author,
                           const QDateTime &now)
{
    return save(path, title, author, now, m_lists);
}

Status ClassDocument::save(const QString &path, const QString &title, const AuthorInfo &author,
                           const QDateTime &now, const ClassLists &readWith)
{
    DocState next = savedState(m_state, path, title, author, now);
    if (m_authorIsUser) {
        next.AuthName = author.name;
        next.AuthEmail = author.email;
        next.AuthWebsite = author.website;
    }
    const Status written = mdlSaveQNF::saveClassFile(path, listmap::toLists(m_rec, m_lists, readWith).rec, next);
    if (!written)
        return written;
    next.bMod = false;
    m_authorIsUser = false;
    setState(next);
    Q_EMIT saved();
    return written;
}

QStringList ClassDocument::unsaved(const ClassLists &readWith) const
{
    QStringList out = listmap::toLists(m_rec, m_lists, readWith).lost;
    for (const classfile::Loss &loss : classfile::losses(m_rec))
        out << loss.message();
    return out;
}

void ClassDocument::setUserAuthor(const AuthorInfo &author)
{
    if (!m_authorIsUser)
        return;
    DocState next = m_state;
    next.AuthName = next.LastAuthName = author.name;
    next.AuthEmail = next.LastAuthEmail = author.email;
    next.AuthWebsite = next.LastAuthWebsite = author.website;
    setState(next);
}

int ClassDocument::listSize(Field f) const
{
    return fields::listSize(fields::info(f).list, int(m_lists.weapons.size()),
                            m_lists.itemCount(), int(m_lists.invMaxVal.size()));
}

std::optional<qint32> ClassDocument::itemCode(int pair) const
{
    const qsizetype item = m_rec.cmbItem[size_t(pair)];
    const qsizetype weapons = m_lists.weapons.size();
    if (item < 0)
        return std::nullopt;
    if (item < weapons)
        return m_lists.weapons[item].code;
    if (item - weapons < m_lists.invNumCount.size())
        return m_lists.invNumCount[item - weapons].code;
    return std::nullopt;
}

void ClassDocument::setText(FieldRef ref, const QString &text)
{
    QString &held = fields::text(m_rec, ref);
    if (text == held)
        return;
    const QString before = held;
    const bool wasModified = m_state.bMod;
    held = text;
    if (ref.field == Field::txtNum) {
        if (std::optional<QString> forced = countrule::forcedCount(itemCode(ref.index)))
            held = *forced;
    }
    setModified(true);
    if (held != before) {
        undosteps::FieldChange c;
        c.ref = ref;
        c.oldText = before;
        c.newText = held;
        record(new undosteps::FieldStep(this, {c}, true), wasModified);
    }
    // Also when the rule kept the old text: a view that shows the text asked for goes back.
    Q_EMIT changed(ref);
    checkExport();
}

void ClassDocument::setChoice(FieldRef ref, int position)
{
    if (position < 0 || position >= listSize(ref.field))
        position = -1;
    int &held = fields::choice(m_rec, ref);
    if (held == position)
        return;
    undosteps::FieldChange c;
    c.ref = ref;
    c.oldChoice = held;
    c.newChoice = position;
    held = position;
    record(new undosteps::FieldStep(this, {c}, false), m_state.bMod);
    if (position >= 0)
        m_typed.remove(ref);
    Q_EMIT changed(ref);
    checkExport();
}

void ClassDocument::setTypedChoice(FieldRef ref, const QString &text)
{
    const bool kept = fields::choice(m_rec, ref) < 0 && !text.isEmpty();
    const auto it = m_typed.constFind(ref);
    if (kept ? (it != m_typed.constEnd() && *it == text) : it == m_typed.constEnd())
        return;
    if (kept)
        m_typed.insert(ref, text);
    else
        m_typed.remove(ref);
    Q_EMIT changed(ref);
    checkExport();
}

void ClassDocument::setRecord(const ClassRecord &rec)
{
    const bool recording = std::exchange(m_recording, false);
    auto set = [&](FieldRef ref) {
        if (fields::info(ref.field).kind == FieldKind::Choice)
            setChoice(ref, fields::choice(rec, ref));
        else
            setText(ref, fields::text(rec, ref));
    };
    for (const ClassFileLine &l : classfile::layout()) {
        if (l.kind == LineKind::Plain || l.kind == LineKind::NullText || l.kind == LineKind::Choice
            || l.kind == LineKind::Extra)
            set(l.field);
    }
    m_recording = recording;
}

void ClassDocument::setModified(bool modified)
{
    // Saved or read: the state to come back to.
    if (!modified && !m_stepping)
        m_undo->setClean();
    if (m_state.bMod == modified)
        return;
    m_state.bMod = modified;
    Q_EMIT modifiedChanged(modified);
}

void ClassDocument::setState(const DocState &state)
{
    const bool file = state.strFile != m_state.strFile || state.strFileTitle != m_state.strFileTitle;
    const bool mod = state.bMod != m_state.bMod;
    DocState rest = state;
    rest.strFile = m_state.strFile;
    rest.strFileTitle = m_state.strFileTitle;
    rest.bMod = m_state.bMod;
    const bool other = rest != m_state;
    m_state = state;
    if (!m_state.bMod && !m_stepping)
        m_undo->setClean();
    if (file)
        Q_EMIT fileChanged();
    if (other)
        Q_EMIT stateChanged();
    if (mod)
        Q_EMIT modifiedChanged(m_state.bMod);
}

void ClassDocument::setWeapListName(const QString &name)
{
    if (name == m_lists.weapListName)
        return;
    m_lists.weapListName = name;
    Q_EMIT weapListNameChanged(name);
}

void ClassDocument::setWeaponEntry(int position, const ListEntry &entry)
{
    if (position < 0 || position >= m_lists.weapons.size() || m_lists.weapons[position] == entry)
        return;
    m_lists.weapons[position] = entry;
    Q_EMIT weaponEntryChanged(position);
    checkExport();
}

void ClassDocument::setWeaponList(const QString &name, const QString &path, const EntryList &entries)
{
    const bool same = m_lists.weapPath == path && m_lists.weapons == entries;
    if ((!same || name != m_lists.weapListName) && m_recording && !m_stepping)
        record(new undosteps::ListStep(this, {m_lists.weapListName, m_lists.weapPath, m_lists.weapons},
                                       {name, path, entries}),
               m_state.bMod);
    QList<int> renamed;
    if (!same && entries.size() == m_lists.weapons.size())
        for (int p = 0; p < entries.size(); ++p)
            if (!(entries[p] == m_lists.weapons[p]))
                renamed.append(p);
    m_lists.weapPath = path;
    m_lists.weapons = entries;
    if (!same)
        Q_EMIT weaponsChanged();
    for (int p : renamed)
        Q_EMIT weaponEntryChanged(p);
    checkExport();
    setWeapListName(name);
}
