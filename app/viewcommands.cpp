// SPDX-License-Identifier: GPL-3.0-or-later
// The View and Help commands of the main window: the toolbar, status bar and preview shown
// or hidden, the options, the help and the about box.
#include "frmmain.h"

#include "frmabout.h"
#include "frmoptions.h"
#include "helpwindow.h"
#include "perpreview.h"
#include "prompts.h"

#include <QStatusBar>
#include <QToolBar>

namespace {

const QString kHelpFile = QStringLiteral("QUORLAN.HLP");

} // namespace

// ---- View ----

void frmMain::mnuViewToolbar_Click()
{
    const bool show = tbToolBar->isHidden();
    tbToolBar->setVisible(show);
    mnuViewToolbar->setChecked(show);
}

void frmMain::mnuViewStatusBar_Click()
{
    const bool show = sbStatusBar->isHidden();
    sbStatusBar->setVisible(show);
    mnuViewStatusBar->setChecked(show);
}

void frmMain::mnuViewPreview_Click()
{
    const bool show = m_preview->isHidden();
    m_preview->setVisible(show);
    mnuViewPreview->setChecked(show);
    if (show)
        growForPreview();
    keepSettings();
}

void frmMain::mnuViewOptions_Click()
{
    const ModuleValues before = m_values;
    frmOptions dlg(m_values, this);
    dlg.exec();
    // Ok, or Apply before Cancel.
    if (m_values != before)
        keepSettings();
    // A new class not saved yet is the user's: it takes the author information now set.
    for (frmDocument *doc : openDocuments())
        doc->document()->setUserAuthor(author());
}

// ---- Help ----

void frmMain::showHelp(int command)
{
    const Status shown = m_seams.help->show(this, kHelpFile, command);
    if (!shown)
        m_seams.prompts->message(this, shown.problem().reason, QString(), Prompts::Icon::None, Prompts::Buttons::Ok);
}

void frmMain::mnuHelpContents_Click()
{
    showHelp(HelpLayer::kContents);
}

void frmMain::mnuHelpSearch_Click()
{
    showHelp(HelpLayer::kPartialKey);
}

void frmMain::mnuHelpAbout_Click()
{
    frmAbout dlg(shell(), *m_seams.prompts, this);
    dlg.exec();
}
