// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar and the toolbar of the main window.
#include "frmmain.h"

#include "classarea.h"
#include "icons.h"
#include "plaintext.h"
#include "recentfiles.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// The menus of the menu bar, left to right.
enum class Menu { File, Edit, View, Window, Help };

// When a command can be used.
enum class Enabled {
    Always,
    WithClass,     // while a class window is active
    WithClassFile, // while the active class window's class has a file
    Never,         // shown, never enabled
};

// One command: its action (made once, placed in its menu and, with a key, on the toolbar),
// its menu, the menu caption, the shortcut, the handler, the toolbar key, tooltip and
// picture, and when it can be used.
struct Command {
    QAction *frmMain::*action;
    Menu menu;
    const char *name;    // the action's object name
    const char *caption; // the menu caption; nullptr: a separator
    QKeyCombination shortcut = {};
    void (frmMain::*slot)() = nullptr;
    const char *button = nullptr; // the toolbar key; nullptr: not on the toolbar
    const char *tip = nullptr;    // the toolbar tooltip and the button's accessible name
    const char *icon = nullptr;   // the toolbar picture (icons::toolbarIcon)
    Enabled enabled = Enabled::Always;
};

struct MenuInfo {
    Menu menu;
    QMenu *frmMain::*member;
    const char *name, *caption;
};

using M = Menu;
using E = Enabled;
constexpr QKeyCombination kNoKey{};

// Every command in menu order.
const Command kCommands[] = {
    {&frmMain::mnuFileNew, M::File, "mnuFileNew", "&New", Qt::CTRL | Qt::Key_N, &frmMain::mnuFileNew_Click, "New", "New Class", "new"},
    {&frmMain::mnuFileOpen, M::File, "mnuFileOpen", "&Open", Qt::CTRL | Qt::Key_O, &frmMain::mnuFileOpen_Click, "Open", "Open Class", "open"},
    {&frmMain::mnuFileClose, M::File, "mnuFileClose", "&Close", kNoKey, &frmMain::mnuFileClose_Click, "Close", "Close Class", "close", E::WithClass},
    {&frmMain::mnuFileBar1, M::File, "mnuFileBar1", nullptr},
    {&frmMain::mnuFileSave, M::File, "mnuFileSave", "&Save", Qt::CTRL | Qt::Key_S, &frmMain::mnuFileSave_Click, "Save", "Save Class", "save", E::WithClass},
    {&frmMain::mnuFileSaveAs, M::File, "mnuFileSaveAs", "Save &As...", kNoKey, &frmMain::mnuFileSaveAs_Click, nullptr, nullptr, nullptr, E::WithClass},
    {&frmMain::mnuFileSaveAll, M::File, "mnuFileSaveAll", "Save A&ll", kNoKey, nullptr, nullptr, nullptr, nullptr, E::Never},
    {&frmMain::mnuExportPer, M::File, "mnuExportPer", "&Export to .per", Qt::CTRL | Qt::Key_E, &frmMain::mnuExportPer_Click, "Export", "Export to .per", "export", E::WithClass},
    {&frmMain::mnuImportPer, M::File, "mnuImportPer", "I&mport from .per...", kNoKey, &frmMain::mnuImportPer_Click, "Import", "Import from .per", "import"},
    {&frmMain::mnuFileBar2, M::File, "mnuFileBar2", nullptr},
    {&frmMain::mnuFileProperties, M::File, "mnuFileProperties", "Propert&ies", kNoKey, &frmMain::mnuFileProperties_Click, "Properties", "Class Properties", "properties", E::WithClass},
    {&frmMain::mnuFileBar3, M::File, "mnuFileBar3", nullptr},
    // (the recent files come here)
    {&frmMain::mnuFileBar6, M::File, "mnuFileBar6", nullptr},
    {&frmMain::mnuFileExit, M::File, "mnuFileExit", "E&xit", kNoKey, &frmMain::mnuFileExit_Click},
    {&frmMain::mnuEditUndo, M::Edit, "mnuEditUndo", "&Undo", Qt::CTRL | Qt::Key_Z, &frmMain::mnuEditUndo_Click},
    {&frmMain::mnuEditRedo, M::Edit, "mnuEditRedo", "&Redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, &frmMain::mnuEditRedo_Click},
    {&frmMain::mnuEditBar1, M::Edit, "mnuEditBar1", nullptr},
    {&frmMain::mnuEditCut, M::Edit, "mnuEditCut", "Cu&t", Qt::CTRL | Qt::Key_X, &frmMain::mnuEditCut_Click, "Cut", "Cut", "cut"},
    {&frmMain::mnuEditCopy, M::Edit, "mnuEditCopy", "&Copy", Qt::CTRL | Qt::Key_C, &frmMain::mnuEditCopy_Click, "Copy", "Copy", "copy"},
    {&frmMain::mnuEditPaste, M::Edit, "mnuEditPaste", "&Paste", Qt::CTRL | Qt::Key_V, &frmMain::mnuEditPaste_Click, "Paste", "Paste", "paste"},
    {&frmMain::mnuEditBar2, M::Edit, "mnuEditBar2", nullptr},
    {&frmMain::mnuEditWeap, M::Edit, "mnuEditWeap", "Weap.dat", kNoKey, &frmMain::mnuEditWeap_Click, "Weap", "Edit Weap.dat", "weap", E::WithClassFile},
    {&frmMain::mnuViewToolbar, M::View, "mnuViewToolbar", "&Toolbar", kNoKey, &frmMain::mnuViewToolbar_Click},
    {&frmMain::mnuViewStatusBar, M::View, "mnuViewStatusBar", "Status &Bar", kNoKey, &frmMain::mnuViewStatusBar_Click},
    {&frmMain::mnuViewPreview, M::View, "mnuViewPreview", "Personality &Preview", kNoKey, &frmMain::mnuViewPreview_Click},
    {&frmMain::mnuViewBar2, M::View, "mnuViewBar2", nullptr},
    {&frmMain::mnuViewRefresh, M::View, "mnuViewRefresh", "&Refresh", kNoKey, nullptr, nullptr, nullptr, nullptr, E::Never},
    {&frmMain::mnuViewOptions, M::View, "mnuViewOptions", "&Options...", kNoKey, &frmMain::mnuViewOptions_Click, "Options", "Quorlan Options", "options"},
    {&frmMain::mnuWindowNewWindow, M::Window, "mnuWindowNewWindow", "&New Window", kNoKey, &frmMain::mnuWindowNewWindow_Click},
    {&frmMain::mnuWindowBar1, M::Window, "mnuWindowBar1", nullptr},
    {&frmMain::mnuWindowCascade, M::Window, "mnuWindowCascade", "&Cascade", kNoKey, &frmMain::mnuWindowCascade_Click},
    {&frmMain::mnuWindowTileHorizontal, M::Window, "mnuWindowTileHorizontal", "Tile &Horizontal", kNoKey, &frmMain::mnuWindowTileHorizontal_Click},
    {&frmMain::mnuWindowTileVertical, M::Window, "mnuWindowTileVertical", "Tile &Vertical", kNoKey, &frmMain::mnuWindowTileVertical_Click},
    {&frmMain::mnuWindowArrangeIcons, M::Window, "mnuWindowArrangeIcons", "&Arrange Icons", kNoKey, &frmMain::mnuWindowArrangeIcons_Click},
    {&frmMain::mnuHelpContents, M::Help, "mnuHelpContents", "&Contents", kNoKey, &frmMain::mnuHelpContents_Click},
    {&frmMain::mnuHelpSearch, M::Help, "mnuHelpSearch", "&Search For Help On...", kNoKey, &frmMain::mnuHelpSearch_Click},
    {&frmMain::mnuHelpBar1, M::Help, "mnuHelpBar1", nullptr},
    {&frmMain::mnuHelpAbout, M::Help, "mnuHelpAbout", "&About Quorlan...", kNoKey, &frmMain::mnuHelpAbout_Click},
};

const MenuInfo kMenus[] = {
    {M::File, &frmMain::mnuFile, "mnuFile", "&File"},
    {M::Edit, &frmMain::mnuEdit, "mnuEdit", "&Edit"},
    {M::View, &frmMain::mnuView, "mnuView", "&View"},
    {M::Window, &frmMain::mnuWindow, "mnuWindow", "&Window"},
    {M::Help, &frmMain::mnuHelp, "mnuHelp", "&Help"},
};

// The toolbar, left to right: command keys, "|" for a separator, "MRU1" to "MRU4" for the
// recent files (their pictures are "recent1" to "recent4").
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
    for (const MenuInfo &m : kMenus) {
        QMenu *menu = mb->addMenu(QString::fromLatin1(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(m.name));
        this->*m.member = menu;
        for (const Command &c : kCommands) {
            if (c.menu != m.menu)
                continue;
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
    }
    // Redo answers both keys desktops use for it.
    mnuEditRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    mnuFileBar6->setVisible(false);
    mnuViewToolbar->setCheckable(true);
    mnuViewToolbar->setChecked(true);
    mnuViewStatusBar->setCheckable(true);
    mnuViewStatusBar->setChecked(true);
    mnuViewPreview->setCheckable(true);
    mnuViewPreview->setChecked(false);
    mnuViewRefresh->setVisible(false); // never shown, never enabled
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::rebuildWindowMenu);
    // F1 opens the help's contents, as on the desktops. The menu's Contents shows no key; the
    // key belongs to this window, so a dialog over it keeps F1 for its own help.
    auto *helpKey = new QAction(this);
    helpKey->setObjectName(QStringLiteral("keyHelpContents"));
    helpKey->setShortcut(QKeySequence::HelpContents);
    addAction(helpKey);
    connect(helpKey, &QAction::triggered, this, &frmMain::mnuHelpContents_Click);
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
            a->setIcon(icons::toolbarIcon(QString::fromLatin1(c->icon)));
            a->setIconVisibleInMenu(false);
            tbToolBar->addAction(a);
        } else {
            // A recent-file button: its text is the file's title, empty until a slot holds one.
            a = tbToolBar->addAction(icons::toolbarIcon(QStringLiteral("recent") + key.mid(3)), QString());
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

void frmMain::updateActions()
{
    frmDocument *doc = activeDocument();
    if (doc && doc->isClosed())
        doc = nullptr;
    const bool withFile = doc && !doc->document()->state().strFileTitle.isEmpty();
    for (const Command &c : kCommands) {
        bool on = true;
        switch (c.enabled) {
        case Enabled::Always: on = true; break;
        case Enabled::WithClass: on = doc != nullptr; break;
        case Enabled::WithClassFile: on = withFile; break;
        case Enabled::Never: on = false; break;
        }
        (this->*c.action)->setEnabled(on);
    }
    followUndo();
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
        const QString title = plaintext::menuText(sub->windowTitle());
        const QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : QStringLiteral("%1 %2").arg(n).arg(title);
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
