// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar and the toolbar of the main window.
#include "frmmain.h"

#include "icons.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

QAction *entry(QMenu *menu, const char *name, const QString &caption,
               const QKeySequence &key = QKeySequence())
{
    auto *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

QAction *bar(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QMenu *topMenu(QMenuBar *mb, const char *name, const QString &caption)
{
    QMenu *m = mb->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

} // namespace

void frmMain::createMenus()
{
    QMenuBar *mb = menuBar();

    mnuFile = topMenu(mb, "mnuFile", QStringLiteral("&File"));
    mnuFileNew = entry(mnuFile, "mnuFileNew", QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = entry(mnuFile, "mnuFileOpen", QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileClose = entry(mnuFile, "mnuFileClose", QStringLiteral("&Close"));
    mnuFileBar1 = bar(mnuFile, "mnuFileBar1");
    mnuFileSave = entry(mnuFile, "mnuFileSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSaveAs = entry(mnuFile, "mnuFileSaveAs", QStringLiteral("Save &As..."));
    mnuFileSaveAll = entry(mnuFile, "mnuFileSaveAll", QStringLiteral("Save A&ll"));
    mnuFileSaveAll->setEnabled(false); // shown, never enabled
    mnuExportPer = entry(mnuFile, "mnuExportPer", QStringLiteral("&Export to .per"), QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuFileBar2 = bar(mnuFile, "mnuFileBar2");
    mnuFileProperties = entry(mnuFile, "mnuFileProperties", QStringLiteral("Propert&ies"));
    mnuFileBar3 = bar(mnuFile, "mnuFileBar3");
    for (int i = 0; i < 4; ++i) {
        QAction *a = mnuFile->addAction(QString());
        a->setObjectName(QStringLiteral("mnuFileMRU_%1").arg(i));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { mnuFileMRU_Click(i); });
        mnuFileMRU[i] = a;
    }
    mnuFileBar6 = bar(mnuFile, "mnuFileBar6");
    mnuFileBar6->setVisible(false);
    mnuFileExit = entry(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));

    mnuEdit = topMenu(mb, "mnuEdit", QStringLiteral("&Edit"));
    mnuEditUndo = entry(mnuEdit, "mnuEditUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuEditBar1 = bar(mnuEdit, "mnuEditBar1");
    mnuEditCut = entry(mnuEdit, "mnuEditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = entry(mnuEdit, "mnuEditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = entry(mnuEdit, "mnuEditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEditBar2 = bar(mnuEdit, "mnuEditBar2");
    mnuEditWeap = entry(mnuEdit, "mnuEditWeap", QStringLiteral("Weap.dat"));

    mnuView = topMenu(mb, "mnuView", QStringLiteral("&View"));
    mnuViewToolbar = entry(mnuView, "mnuViewToolbar", QStringLiteral("&Toolbar"));
    mnuViewToolbar->setCheckable(true);
    mnuViewToolbar->setChecked(true);
    mnuViewStatusBar = entry(mnuView, "mnuViewStatusBar", QStringLiteral("Status &Bar"));
    mnuViewStatusBar->setCheckable(true);
    mnuViewStatusBar->setChecked(true);
    mnuViewBar2 = bar(mnuView, "mnuViewBar2");
    mnuViewRefresh = entry(mnuView, "mnuViewRefresh", QStringLiteral("&Refresh"));
    mnuViewRefresh->setVisible(false); // never shown, never enabled
    mnuViewRefresh->setEnabled(false);
    mnuViewOptions = entry(mnuView, "mnuViewOptions", QStringLiteral("&Options..."));

    mnuWindow = topMenu(mb, "mnuWindow", QStringLiteral("&Window"));
    mnuWindowNewWindow = entry(mnuWindow, "mnuWindowNewWindow", QStringLiteral("&New Window"));
    mnuWindowBar1 = bar(mnuWindow, "mnuWindowBar1");
    mnuWindowCascade = entry(mnuWindow, "mnuWindowCascade", QStringLiteral("&Cascade"));
    mnuWindowTileHorizontal = entry(mnuWindow, "mnuWindowTileHorizontal", QStringLiteral("Tile &Horizontal"));
    mnuWindowTileVertical = entry(mnuWindow, "mnuWindowTileVertical", QStringLiteral("Tile &Vertical"));
    mnuWindowArrangeIcons = entry(mnuWindow, "mnuWindowArrangeIcons", QStringLiteral("&Arrange Icons"));
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::rebuildWindowMenu);

    mnuHelp = topMenu(mb, "mnuHelp", QStringLiteral("&Help"));
    mnuHelpContents = entry(mnuHelp, "mnuHelpContents", QStringLiteral("&Contents"));
    mnuHelpSearch = entry(mnuHelp, "mnuHelpSearch", QStringLiteral("&Search For Help On..."));
    mnuHelpBar1 = bar(mnuHelp, "mnuHelpBar1");
    mnuHelpAbout = entry(mnuHelp, "mnuHelpAbout", QStringLiteral("&About Quorlan..."));

    const std::pair<QAction *, void (frmMain::*)()> handlers[] = {
        {mnuFileNew, &frmMain::mnuFileNew_Click},
        {mnuFileOpen, &frmMain::mnuFileOpen_Click},
        {mnuFileClose, &frmMain::mnuFileClose_Click},
        {mnuFileSave, &frmMain::mnuFileSave_Click},
        {mnuFileSaveAs, &frmMain::mnuFileSaveAs_Click},
        {mnuExportPer, &frmMain::mnuExportPer_Click},
        {mnuFileProperties, &frmMain::mnuFileProperties_Click},
        {mnuFileExit, &frmMain::mnuFileExit_Click},
        {mnuEditUndo, &frmMain::mnuEditUndo_Click},
        {mnuEditCut, &frmMain::mnuEditCut_Click},
        {mnuEditCopy, &frmMain::mnuEditCopy_Click},
        {mnuEditPaste, &frmMain::mnuEditPaste_Click},
        {mnuEditWeap, &frmMain::mnuEditWeap_Click},
        {mnuViewToolbar, &frmMain::mnuViewToolbar_Click},
        {mnuViewStatusBar, &frmMain::mnuViewStatusBar_Click},
        {mnuViewOptions, &frmMain::mnuViewOptions_Click},
        {mnuWindowNewWindow, &frmMain::mnuWindowNewWindow_Click},
        {mnuWindowCascade, &frmMain::mnuWindowCascade_Click},
        {mnuWindowTileHorizontal, &frmMain::mnuWindowTileHorizontal_Click},
        {mnuWindowTileVertical, &frmMain::mnuWindowTileVertical_Click},
        {mnuWindowArrangeIcons, &frmMain::mnuWindowArrangeIcons_Click},
        {mnuHelpContents, &frmMain::mnuHelpContents_Click},
        {mnuHelpSearch, &frmMain::mnuHelpSearch_Click},
        {mnuHelpAbout, &frmMain::mnuHelpAbout_Click},
    };
    for (const auto &[action, slot] : handlers)
        connect(action, &QAction::triggered, this, slot);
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

    struct Button {
        const char *key;
        const char *tip; // nullptr: the recent-file buttons, whose text is their title
        bool enabled;
    };
    // nullptr key: a separator.
    const Button buttons[] = {
        {"New", "New Class", true},         {"Open", "Open Class", true},
        {"Save", "Save Class", true},       {"Export", "Export to .per", true},
        {"Close", "Close Class", true},     {nullptr, nullptr, false},
        {"Cut", "Cut", true},               {"Copy", "Copy", true},
        {"Paste", "Paste", true},           {nullptr, nullptr, false},
        {"MRU1", nullptr, false},           {"MRU2", nullptr, false},
        {"MRU3", nullptr, false},           {"MRU4", nullptr, false},
        {nullptr, nullptr, false},          {"Properties", "Class Properties", true},
        {"Weap", "Edit Weap.dat", false},   {nullptr, nullptr, false},
        {"Options", "Quorlan Options", true},
    };
    int image = 0;
    int position = 0;
    for (const Button &b : buttons) {
        ++position;
        if (!b.key) {
            tbToolBar->addSeparator()->setObjectName(QStringLiteral("tbToolBar_%1").arg(position));
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction *a = tbToolBar->addAction(icons::toolbarIcon(++image), QString());
        a->setObjectName(QStringLiteral("tbToolBar_") + key);
        a->setData(key);
        const QString tip = b.tip ? QString::fromLatin1(b.tip) : QString();
        a->setText(tip.isEmpty() ? key : tip);
        a->setToolTip(tip);
        a->setEnabled(b.enabled);
        connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
        m_buttons.insert(key, a);
    }
    // The recent-file buttons carry their title as text; empty until a slot holds a file.
    for (int i = 1; i <= 4; ++i) {
        QAction *a = toolButton(QStringLiteral("MRU%1").arg(i));
        a->setText(QString());
        a->setToolTip(QString());
    }
    // Screen readers name every button, the recent-file ones by their place.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        QWidget *button = tbToolBar->widgetForAction(it.value());
        const QString tip = it.value()->toolTip();
        if (!button)
            continue;
        button->setObjectName(it.value()->objectName());
        button->setAccessibleName(tip.isEmpty() ? QStringLiteral("Recent file %1").arg(it.key().mid(3)) : tip);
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
