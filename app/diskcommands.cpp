// SPDX-License-Identifier: GPL-3.0-or-later
// Files changed on disk by other programs: a class window's class file and the weapon list
// it uses are watched; a window without changes reads them again, one with changes asks,
// and Save never writes over a file changed since it was read without asking.
#include "frmmain.h"

#include "classdocument.h"
#include "liststore.h"
#include "paths.h"
#include "prompts.h"

#include <QFileInfo>

namespace {

QString classFileOf(const ClassDocument *doc)
{
    return doc->state().neverSaved() ? QString() : doc->state().strFile;
}

} // namespace

void frmMain::watchFiles(frmDocument *doc, const std::optional<DiskStamp> &restored)
{
    m_onDisk.insert(doc, OnDisk{});
    const auto follow = [this](QString &held, DiskStamp &stamp, const QString &now) {
        if (held != now) {
            if (!held.isEmpty())
                m_diskWatch->unwatch(held);
            held = now;
            if (!held.isEmpty())
                m_diskWatch->watch(held);
        }
        stamp = held.isEmpty() ? DiskStamp() : DiskStamp::of(held);
    };
    const auto refresh = [this, doc, follow] {
        auto it = m_onDisk.find(doc);
        if (it == m_onDisk.end())
            return;
        follow(it->file, it->fileStamp, classFileOf(doc->document()));
        follow(it->list, it->listStamp, doc->document()->lists().weapPath);
    };
    refresh();
    if (restored) {
        // The changes were made over the file as the run that kept them had it; where
        // that is not known, the file as it is now. Either way the first Save asks.
        OnDisk &files = m_onDisk[doc];
        files.restored = !files.file.isEmpty();
        if (restored->exists)
            files.fileStamp = *restored;
    }
    // Saved (perhaps under another name): the file is as this window wrote it.
    connect(doc->document(), &ClassDocument::saved, this, [this, doc, refresh] {
        refresh();
        auto it = m_onDisk.find(doc);
        if (it != m_onDisk.end()) {
            it->restored = false;
            it->declined = DiskStamp();
        }
    });
    connect(doc, &QObject::destroyed, this, [this, doc] {
        const OnDisk gone = m_onDisk.take(doc);
        for (const QString &p : {gone.file, gone.list})
            if (!p.isEmpty())
                m_diskWatch->unwatch(p);
    });
}

void frmMain::fileChangedOnDisk(const QString &path)
{
    for (frmDocument *doc : openDocuments()) {
        auto it = m_onDisk.find(doc);
        if (it == m_onDisk.end() || it->asking)
            continue;
        if (it->file == path)
            classFileChanged(doc, *it);
        else if (it->list == path)
            listFileChanged(doc, *it);
    }
}

void frmMain::classFileChanged(frmDocument *doc, OnDisk &files)
{
    const DiskStamp now = DiskStamp::of(files.file);
    if (now.sameFile(files.fileStamp))
        return; // touched, or written by this window
    if (files.declined.exists && now.sameFile(files.declined))
        return; // asked about already; the user kept their changes
    const QString title = doc->document()->state().strFileTitle;
    if (!now.exists) {
        files.fileStamp = now;
        setStatusText(title + QStringLiteral(" was deleted on disk; Save writes it again."));
        return;
    }
    if (doc->document()->isModified()) {
        files.asking = true;
        const Prompts::Answer a = m_seams.prompts->message(
            this,
            QStringLiteral("The class file %1 was changed by another program.\n\n"
                           "Read it again? Yes reads the file and discards your changes; "
                           "No keeps your changes (Save will ask before it writes over the file).")
                .arg(files.file),
            QString(), Prompts::Icon::Question, Prompts::Buttons::YesNo);
        auto it = m_onDisk.find(doc);
        if (it == m_onDisk.end())
            return; // closed meanwhile
        it->asking = false;
        if (a != Prompts::Answer::Yes) {
            // The stamp stays: Save asks. This change is not asked about again, another is.
            it->declined = now;
            setStatusText(title + QStringLiteral(" was changed on disk; this window keeps your changes."));
            return;
        }
    }
    const QString path = files.file;
    ClassDocument::ReadNotes notes;
    auto read = ClassDocument::read(ClassDocument::Source::ClassFile, path, title, loadLists(path, title), &notes);
    if (!read) {
        setStatusText(title + QStringLiteral(" was changed on disk and cannot be read: ")
                      + read.problem().lineAndReason());
        m_onDisk[doc].fileStamp = now; // said once
        return;
    }
    doc->document()->takeContents(**read);
    doc->updateFileCaption();
    if (doc == activeDocument())
        doc->applyActivation();
    auto it = m_onDisk.find(doc);
    if (it != m_onDisk.end()) {
        it->fileStamp = now;
        it->declined = DiskStamp();
        it->restored = false;
    }
    setStatusText(title + QStringLiteral(" was changed on disk and read again."));
}

void frmMain::listFileChanged(frmDocument *doc, OnDisk &files)
{
    const DiskStamp now = DiskStamp::of(files.list);
    if (now.sameFile(files.listStamp) || !now.exists)
        return; // a list that has gone: the window keeps the entries it has
    ClassDocument *document = doc->document();
    const DocState &state = document->state();
    ListLoad load = loadLists(state.neverSaved() ? DocState::kBlank : state.strFile, state.strFileTitle);
    files.listStamp = now;
    if (load.lists.weapPath != files.list || load.lists.weapons == document->lists().weapons)
        return; // what this program wrote (the weapon list editor), or not the list it uses
    m_lists->weaponsWritten(files.list, load.lists.weapons);
    // The choices stay where they are: only what they show changes, a step of the history.
    document->setWeaponList(load.lists.weapListName, load.lists.weapPath, load.lists.weapons);
    setStatusText(QFileInfo(files.list).fileName() + QStringLiteral(" was changed on disk and read again."));
}

bool frmMain::mayWriteOver(frmDocument *doc, const QString &path)
{
    auto it = m_onDisk.find(doc);
    if (it == m_onDisk.end() || it->file != path)
        return true; // Save As to another file: its dialog asked
    const DiskStamp now = DiskStamp::of(path);
    if (!now.exists)
        return true; // deleted: written again
    const bool changed = !now.sameFile(it->fileStamp);
    if (!changed && !it->restored)
        return true; // as read or saved
    // A class restored after a crash is not written over its file unasked even when the
    // file is as it was: the recovery file names that file, and it is not one this run
    // read; the user confirms it by name.
    const QString text = changed ? QStringLiteral("The class file %1 was changed by another program since "
                                                  "it was read or saved.\n\nSave over it?")
                                 : QStringLiteral("This class was restored from the changes kept when Quorlan "
                                                  "did not end normally. Save writes it over the class file "
                                                  "%1, which has not been read or saved since.\n\nSave over it?");
    return m_seams.prompts->message(this, text.arg(path), QString(), Prompts::Icon::Exclamation,
                                    Prompts::Buttons::YesNo)
           == Prompts::Answer::Yes;
}
