// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar and the toolbar of the main window.
#include "frmmain.h"

#include "icons.h"
#include "recentfiles.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// One command: its action (made once, placed in its menu and, with a key, on the toolbar),
// the menu caption, the shortcut, the toolbar key and tooltip, and the handler.
struct Command {
    QAction *frmMain::*action;
    const char *name;    // the action's object name
    const char *caption; // the menu caption; nullptr: a separator
    QKeyCombination shortcut = {};
    void (frmMain::*slot)() = nullptr;
    const char *button = nullptr; // the toolbar key; nullptr: not on the toolbar
    const char *tip = nullptr;    // the toolbar tooltip and the button's accessible name
};

// A top-level menu and the number of its rows in the table, which follow the menu before.
struct MenuRows {
    QMenu *frmMain::*menu;
    const char *name, *caption;
    int count;
};

// Every command, menu by menu, in menu order.
const Command kCommands[] = {
    // File
    {&frmMain::mnuFileNew, "mnuFileNew", "&New", Qt::CTRL | Qt::Key_N, &frmMain::mnuFileNew_Click, "New", "New Class"},
    {&frmMain::mnuFileOpen, "mnuFileOpen", "&Open", Qt::CTRL | Qt::Key_O, &frmMain::mnuFileOpen_Click, "Open", "Open Class"},
    {&frmMain::mnuFileClose, "mnuFileClose", "&Close", {}, &frmMain::mnuFileClose_Click, "Close", "Close Class"},
    {&frmMain::mnuFileBar1, "mnuFileBar1", nullptr},
    {&frmMain::mnuFileSave, "mnuFileSave", "&Save", Qt::CTRL | Qt::Key_S, &frmMain::mnuFileSave_Click, "Save", "Save Class"},
    {&frmMain::mnuFileSaveAs, "mnuFileSaveAs", "Save &As...", {}, &frmMain::mnuFileSaveAs_Click},
    {&frmMain::mnuFileSaveAll, "mnuFileSaveAll", "Save A&ll"},
    {&frmMain::mnuExportPer, "mnuExportPer", "&Export to .per", Qt::CTRL | Qt::Key_E, &frmMain::mnuExportPer_Click, "Export", "Export to .per"},
    {&frmMain::mnuImportPer, "mnuImportPer", "I&mport from .per...", {}, &frmMain::mnuImportPer_Click, "Import", "Import from .per"},
    {&frmMain::mnuFileBar2, "mnuFileBar2", nullptr},
    {&frmMain::mnuFileProperties, "mnuFileProperties", "Propert&ies", {}, &frmMain::mnuFileProperties_Click, "Properties", "Class Properties"},
    {&frmMain::mnuFileBar3, "mnuFileBar3", nullptr},
    // (the recent files come here)
    {&frmMain::mnuFileBar6, "mnuFileBar6", nullptr},
    {&frmMain::mnuFileExit, "mnuFileExit", "E&xit", {}, &frmMain::mnuFileExit_Click},
    // Edit
    {&frmMain::mnuEditUndo, "mnuEditUndo", "&Undo", Qt::CTRL | Qt::Key_Z, &frmMain::mnuEditUndo_Click},
    {&frmMain::mnuEditBar1, "mnuEditBar1", nullptr},
    {&frmMain::mnuEditCut, "mnuEditCut", "Cu&t", Qt::CTRL | Qt::Key_X, &frmMain::mnuEditCut_Click, "Cut", "Cut"},
    {&frmMain::mnuEditCopy, "mnuEditCopy", "&Copy", Qt::CTRL | Qt::Key_C, &frmMain::mnuEditCopy_Click, "Copy", "Copy"},
    {&frmMain::mnuEditPaste, "mnuEditPaste", "&Paste", Qt::CTRL | Qt::Key_V, &frmMain::mnuEditPaste_Click, "Paste", "Paste"},
    {&frmMain::mnuEditBar2, "mnuEditBar2", nullptr},
    {&frmMain::mnuEditWeap, "mnuEditWeap", "Weap.dat", {}, &frmMain::mnuEditWeap_Click, "Weap", "Edit Weap.dat"},
    // View
    {&frmMain::mnuViewToolbar, "mnuViewToolbar", "&Toolbar", {}, &frmMain::mnuViewToolbar_Click},
    {&frmMain::mnuViewStatusBar, "mnuViewStatusBar", "Status &Bar", {}, &frmMain::mnuViewStatusBar_Click},
    {&frmMain::mnuViewPreview, "mnuViewPreview", "Personality &Preview", {}, &frmMain::mnuViewPreview_Click},
    {&frmMain::mnuViewBar2, "mnuViewBar2", nullptr},
    {&frmMain::mnuViewRefresh, "mnuViewRefresh", "&Refresh"},
    {&frmMain::mnuViewOptions, "mnuViewOptions", "&Options...", {}, &frmMain::mnuViewOptions_Click, "Options", "Quorlan Options"},
    // Window
    {&frmMain::mnuWindowNewWindow, "mnuWindowNewWindow", "&New Window", {}, &frmMain::mnuWindowNewWindow_Click},
    {&frmMain::mnuWindowBar1, "mnuWindowBar1", nullptr},
    {&frmMain::mnuWindowCascade, "mnuWindowCascade", "&Cascade", {}, &frmMain::mnuWindowCascade_Click},
    {&frmMain::mnuWindowTileHorizontal, "mnuWindowTileHorizontal", "Tile &Horizontal", {}, &frmMain::mnuWindowTileHorizontal_Click},
    {&frmMain::mnuWindowTileVertical, "mnuWindowTileVertical", "Tile &Vertical", {}, &frmMain::mnuWindowTileVertical_Click},
    {&frmMain::mnuWindowArrangeIcons, "mnuWindowArrangeIcons", "&Arrange Icons", {}, &frmMain::mnuWindowArrangeIcons_Click},
    // Help
    {&frmMain::mnuHelpContents, "mnuHelpContents", "&Contents", {}, &frmMain::mnuHelpContents_Click},
    {&frmMain::mnuHelpSearch, "mnuHelpSearch", "&Search For Help On...", {}, &frmMain::mnuHelpSearch_Click},
    {&frmMain::mnuHelpBar1, "mnuHelpBar1", nullptr},
    {&frmMain::mnuHelpAbout, "mnuHelpAbout", "&About Quorlan...", {}, &frmMain::mnuHelpAbout_Click},
};

const MenuRows kMenus[] = {
    {&frmMain::mnuFile, "mnuFile", "&File", 14},
    {&frmMain::mnuEdit, "mnuEdit", "&Edit", 7},
    {&frmMain::mnuView, "mnuView", "&View", 6},
    {&frmMain::mnuWindow, "mnuWindow", "&Window", 6},
    {&frmMain::mnuHelp, "mnuHelp", "&Help", 4},
};
static_assert(std::size(kCommands) == 14 + 7 + 6 + 6 + 4);

// The toolbar, left to right: command keys, "|" for a separator, "MRU1" to "MRU4" for the
// recent files.
const char *const kToolbar[] = {
    "New", "Open", "Save", "Export", "Import", "Close", "|", "Cut", "Copy", "Paste", "|",
    "MRU1", "MRU2", "MRU3", "MRU4", "|", "Properties", "Weap", "|", "Options",
};

const Command *commandForButton(const QString &key)
{
    for (const Command &c : kCommands)
        if (c.button && key == QLatin1String(c.button))
            return &c;
    return nullptr;
}

} // namespace

void frmMain::createMenus()
{
    QMenuBar *mb = menuBar();
    int first = 0;
    for (const MenuRows &m : kMenus) {
        QMenu *menu = mb->addMenu(QString::fromLatin1(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(m.name));
        this->*m.menu = menu;
        for (int i = first; i < first + m.count; ++i) {
            const Command &c = kCommands[i];
            if (c.action == &frmMain::mnuFileBar6) {
                // The recent files, between the properties and Exit.
                for (int k = 0; k < recentfiles::kSlots; ++k) {
                    QAction *a = menu->addAction(QString());
                    a->setObjectName(QStringLiteral("mnuFileMRU_%1").arg(k));
                    a->setVisible(false);
                    connect(a, &QAction::triggered, this, [this, k] { mnuFileMRU_Click(k); });
                    mnuFileMRU[size_t(k)] = a;
                }
            }
            QAction *a = c.caption ? menu->addAction(QString::fromLatin1(c.caption)) : menu->addSeparator();
            a->setObjectName(QString::fromLatin1(c.name));
            if (c.shortcut != QKeyCombination())
                a->setShortcut(QKeySequence(c.shortcut));
            if (c.slot)
                connect(a, &QAction::triggered, this, c.slot);
            if (c.tip)
                a->setToolTip(QString::fromLatin1(c.tip));
            this->*c.action = a;
        }
        first += m.count;
    }
    mnuFileSaveAll->setEnabled(false); // shown, never enabled
    mnuFileBar6->setVisible(false);
    mnuViewToolbar->setCheckable(true);
    mnuViewToolbar->setChecked(true);
    mnuViewStatusBar->setCheckable(true);
    mnuViewStatusBar->setChecked(true);
    mnuViewPreview->setCheckable(true);
    mnuViewPreview->setChecked(false);
    mnuViewRefresh->setVisible(false); // never shown, never enabled
    mnuViewRefresh->setEnabled(false);
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::rebuildWindowMenu);
}

void frmMain::createToolBar()
{
    tbToolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setIconSize(QSize(16, 16));
    tbToolBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, tbToolBar);

    int image = 0;
    int position = 0;
    for (const char *name : kToolbar) {
        ++position;
        const QString key = QString::fromLatin1(name);
        if (key == QLatin1String("|")) {
            tbToolBar->addSeparator()->setObjectName(QStringLiteral("tbToolBar_%1").arg(position));
            continue;
        }
        QAction *a = nullptr;
        if (const Command *c = commandForButton(key)) {
            // The menu's own action, with its picture on the toolbar only.
            a = this->*c->action;
            a->setIcon(icons::toolbarIcon(++image));
            a->setIconVisibleInMenu(false);
            tbToolBar->addAction(a);
        } else {
            // A recent-file button: its text is the file's title, empty until a slot holds one.
            a = tbToolBar->addAction(icons::toolbarIcon(++image), QString());
            a->setObjectName(QStringLiteral("tbToolBar_") + key);
            a->setEnabled(false);
            const int slot = key.mid(3).toInt() - 1;
            connect(a, &QAction::triggered, this, [this, slot] { mnuFileMRU_Click(slot); });
        }
        a->setData(key);
        m_buttons.insert(key, a);
        // Screen readers name every button, the recent-file ones by their place.
        if (QWidget *button = tbToolBar->widgetForAction(a)) {
            button->setObjectName(QStringLiteral("tbToolBar_") + key);
            button->setAccessibleName(key.startsWith(QLatin1String("MRU"))
                                          ? QStringLiteral("Recent file %1").arg(key.mid(3))
                                          : a->toolTip());
        }
    }
}

void frmMain::tbToolBar_ButtonClick(const QString &key)
{
    if (const Command *c = commandForButton(key)) {
        (this->*c->slot)();
        return;
    }
    for (int i = 0; i < recentfiles::kSlots; ++i)
        if (key == QStringLiteral("MRU%1").arg(i + 1)) {
            mnuFileMRU_Click(i);
            return;
        }
}

void frmMain::rebuildWindowMenu()
{
    for (QAction *a : std::as_const(m_windowListActions)) {
        mnuWindow->removeAction(a);
        delete a;
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    m_windowListActions << mnuWindow->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        ++n;
        const QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle())
                                    : QStringLiteral("%1 %2").arg(n).arg(sub->windowTitle());
        QAction *a = mnuWindow->addAction(text);
        a->setObjectName(QStringLiteral("mnuWindowList_%1").arg(n));
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->currentSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdi->setActiveSubWindow(target);
        });
        m_windowListActions << a;
    }
}
