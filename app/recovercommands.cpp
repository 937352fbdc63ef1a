// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery at start-up: what a run that crashed or was killed kept of its changed classes,
// offered back to the user.
#include "frmmain.h"

#include "classdocument.h"
#include "classfile.h"
#include "openclass.h"
#include "prompts.h"
#include "recovery.h"
#include "recoverykeeper.h"

#include <QBuffer>
#include <QDir>
#include <QLocale>

namespace {

// A recovery file names the class file it was kept for, and a restored class is saved
// there. That name is trusted only as far as it looks like a class file: an absolute path
// of a ".qnf" file. Any other (a recovery file written by someone else could name
// ~/.bashrc) gives the class back as a new class, to be saved under a name the user picks.
bool namesClassFile(const recovery::Entry &e)
{
    return QDir::isAbsolutePath(QDir::fromNativeSeparators(e.file))
           && e.file.endsWith(QLatin1String(".qnf"), Qt::CaseInsensitive);
}

} // namespace

void frmMain::recoveryFailed(const QString &reason)
{
    m_seams.prompts->message(this,
                             QStringLiteral("Changed classes cannot be kept for recovery after a crash, "
                                            "so save your work often.\n\n%1")
                                 .arg(reason),
                             QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
}

void frmMain::offerRecovery()
{
    if (!m_seams.recovery)
        return;
    if (!m_recoveryOpened) {
        recoveryFailed(std::exchange(m_recoveryOpened, success()).problem().reason);
        return;
    }
    recovery::Store &store = *m_seams.recovery;
    const recovery::Leftovers found = store.takeLeftovers();
    if (!found.damaged.isEmpty()) {
        QStringList lines;
        for (const Problem &p : found.damaged)
            lines << p.compact();
        m_seams.prompts->message(this,
                                 QStringLiteral("These recovery files could not be read and were removed:\n\n")
                                     + lines.join(QLatin1Char('\n')),
                                 QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
        store.discardDamaged(found.damaged);
    }
    const QLocale locale;
    for (const recovery::Entry &e : found.entries) {
        const bool blank = e.file == DocState::kBlank;
        const QString file = blank                ? QStringLiteral("(never saved)")
                             : namesClassFile(e) ? e.file
                                                 : e.file + QStringLiteral(" (not a class file name: the class comes "
                                                                           "back as a new class)");
        const QString text =
            QStringLiteral("Quorlan did not end normally. It kept changes that were not saved:\n\n"
                           "Class: %1\nFile: %2\nLast changed: %3\n\n"
                           "Restore them? Yes opens the class with these changes (its file stays as "
                           "it is until you save); No discards them; Cancel keeps them for the next start.")
                .arg(e.caption, file, locale.toString(e.changed.toLocalTime(), QLocale::ShortFormat));
        switch (m_seams.prompts->message(this, text, QStringLiteral("Recover Class"), Prompts::Icon::Question,
                                         Prompts::Buttons::YesNoCancel)) {
        case Prompts::Answer::Yes:
            // Kept anew by this run before the old file goes.
            if (restoreRecovered(e))
                store.discard(e.where);
            break;
        case Prompts::Answer::No:
            store.discard(e.where);
            break;
        default:
            break;
        }
    }
    store.release();
}

bool frmMain::restoreRecovered(const recovery::Entry &e)
{
    const bool blank = e.file == DocState::kBlank || !namesClassFile(e);
    ListLoad load = loadLists(blank ? DocState::kBlank : e.file, blank ? QString() : e.title);
    reportListProblems(load.problems);
    QBuffer in;
    in.setData(e.classBytes);
    in.open(QIODevice::ReadOnly);
    auto read = mdlOpenQNF::readClassFile(in, blank ? DocState::kBlank : e.file, blank ? QString() : e.title,
                                          openclass::choiceSizes(load.lists));
    if (!read) {
        m_seams.prompts->message(this,
                                 QStringLiteral("The kept changes of %1 could not be read.\n\n%2")
                                     .arg(e.caption, read.problem().lineAndReason()),
                                 QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
        return false;
    }
    auto doc = std::make_unique<ClassDocument>(load.lists);
    doc->setRecord(read->rec);
    DocState state = read->doc;
    state.strFile = blank ? DocState::kBlank : e.file;
    state.strFileTitle = blank ? QString() : e.title;
    state.bMod = true;
    doc->setState(state);
    // The file as the changes were made over it, where the recovery file says.
    DiskStamp base;
    if (!blank && !e.baseDigest.isEmpty()) {
        base.exists = true;
        base.size = e.baseSize;
        base.digest = e.baseDigest;
    }
    NewDoc(std::move(doc), base);
    setStatusText(QStringLiteral("Class recovered"));
    return true;
}
