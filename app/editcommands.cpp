// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit and Window commands of the main window: cut, copy, paste and undo in the
// focused field, the weapon list editor, and arranging the class windows.
#include "frmmain.h"

#include "classwindows.h"
#include "frmeditweap.h"
#include "liststore.h"
#include "paths.h"
#include "prompts.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QUndoStack>

#include <functional>
#include <utility>

namespace {

// The edit box of the focused control, when it has one.
QLineEdit *focusedEdit()
{
    QWidget *w = QApplication::focusWidget();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

void frmMain::mnuEditWeap_Click()
{
    frmDocument *doc = activeDocument();
    if (!doc)
        return;
    // The dialog works for the document, whichever window is active once it is done.
    QPointer<ClassDocument> target = doc->document();
    const DocState &state = target->state();
    if (state.neverSaved()) {
        m_seams.prompts->message(this, QStringLiteral("You need to save this class first!"), QString(),
                                 Prompts::Icon::Critical, Prompts::Buttons::Ok);
        return;
    }
    frmEditWeap dlg(*m_seams.prompts, m_seams.programDir, this);
    if (!dlg.SetWeap(mdlQN::StripSuffix(state.strFile, state.strFileTitle), target->weapListName(),
                     state.strFileTitle))
        return;
    if (dlg.exec() != QDialog::Accepted || !target)
        return;
    // The list written is the one of every window over that file, and now of this one.
    const frmEditWeap::Saved &saved = dlg.saved();
    m_lists->weaponsWritten(saved.path, saved.entries);
    for (frmDocument *w : openDocuments()) {
        ClassDocument *d = w->document();
        if (d == target || d->lists().weapPath == saved.path)
            d->setWeaponList(saved.name, saved.path, saved.entries);
    }
    setStatusText(dlg.saved().name + QStringLiteral(" saved."));
}

// ---- Window ----

void frmMain::mnuWindowCascade_Click()
{
    m_windows->cascade();
}

void frmMain::mnuWindowTileHorizontal_Click()
{
    m_windows->tile(Qt::Horizontal);
}

void frmMain::mnuWindowTileVertical_Click()
{
    m_windows->tile(Qt::Vertical);
}

void frmMain::mnuWindowArrangeIcons_Click()
{
    m_windows->arrangeIcons();
}

// ---- Edit: the focused field does the work itself ----

// A text field drops its selection when the menu bar takes the keyboard focus (Alt, or a
// menu's Alt+letter), unlike when a menu is opened with the mouse; Edit > Cut and Copy would
// then find nothing selected. The selection is noted as the focus leaves and set again as it
// comes back, before the menu entry runs.
void frmMain::keepSelectionForMenu(QObject *watched, const QFocusEvent *e)
{
    if (e->reason() != Qt::MenuBarFocusReason)
        return;
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (auto *combo = qobject_cast<QComboBox *>(watched))
        edit = combo->lineEdit();
    if (!edit || edit->window() != this)
        return;
    if (e->type() == QEvent::FocusOut) {
        m_menuSelection = {edit, edit->selectionStart(), edit->selectionLength(),
                           edit->hasSelectedText() && edit->cursorPosition() == edit->selectionStart()};
        return;
    }
    const MenuSelection kept = std::exchange(m_menuSelection, MenuSelection{});
    if (kept.edit != edit || kept.length <= 0 || edit->hasSelectedText()
        || kept.start + kept.length > edit->text().size())
        return;
    if (kept.cursorAtStart)
        edit->setSelection(kept.start + kept.length, -kept.length);
    else
        edit->setSelection(kept.start, kept.length);
}

void frmMain::mnuEditUndo_Click()
{
    if (frmDocument *doc = activeDocument()) {
        doc->document()->undoStack()->undo();
        return;
    }
    if (QLineEdit *e = focusedEdit())
        e->undo();
}

void frmMain::mnuEditRedo_Click()
{
    if (frmDocument *doc = activeDocument())
        doc->document()->undoStack()->redo();
}

void frmMain::followUndo()
{
    frmDocument *doc = activeDocument();
    QUndoStack *stack = doc ? doc->document()->undoStack() : nullptr;
    if (stack != m_undoStack) {
        disconnect(m_undoWatch);
        m_undoStack = stack;
        if (stack)
            m_undoWatch = connect(stack, &QUndoStack::indexChanged, this, &frmMain::followUndo);
    }
    const auto named = [](const char *verb, bool can, const QString &step) {
        QString text = QString::fromLatin1(verb);
        if (can && !step.isEmpty())
            text += QLatin1Char(' ') + QString(step).replace(QLatin1Char('&'), QStringLiteral("&&"));
        return text;
    };
    const bool canUndo = stack && stack->canUndo(), canRedo = stack && stack->canRedo();
    mnuEditUndo->setEnabled(canUndo);
    mnuEditUndo->setText(named("&Undo", canUndo, canUndo ? stack->undoText() : QString()));
    mnuEditRedo->setEnabled(canRedo);
    mnuEditRedo->setText(named("&Redo", canRedo, canRedo ? stack->redoText() : QString()));
}

namespace {
// Cut and Paste are steps of their own in the class's history, not part of the typing
// around them.
void apart(frmDocument *doc, const std::function<void()> &edit)
{
    if (doc)
        doc->document()->closeTypingRun();
    edit();
    if (doc)
        doc->document()->closeTypingRun();
}
} // namespace

void frmMain::mnuEditCut_Click()
{
    if (QLineEdit *e = focusedEdit(); e && e->hasSelectedText())
        apart(activeDocument(), [e] { e->cut(); });
}

void frmMain::mnuEditCopy_Click()
{
    if (QLineEdit *e = focusedEdit(); e && e->hasSelectedText())
        e->copy();
    // The preview's text, read-only, can be copied too.
    else if (auto *text = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()); text && text->textCursor().hasSelection())
        text->copy();
}

void frmMain::mnuEditPaste_Click()
{
    if (QLineEdit *e = focusedEdit())
        apart(activeDocument(), [e] { e->paste(); });
}
