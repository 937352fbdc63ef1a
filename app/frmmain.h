// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appsettings.h"
#include "diskwatch.h"
#include "frmdocument.h"
#include "gamelists.h"
#include "prompts.h"
#include "recentfiles.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class ClassArea;
class ClassWindows;
class Clock;
class MainWindowPlacement;
class PersonalityPreview;
class ListStore;
struct ChoiceModels;
class RecentFiles;
class Shell;
class HelpLayer;
class QAction;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QUndoStack;
class RecoveryKeeper;
namespace recovery {
class Store;
struct Entry;
} // namespace recovery

// The main window: a frame of class windows with the file commands, menus, toolbar and
// status bar. What lies outside the window (message boxes, file dialogs, settings, the
// clock, the help viewer, the desktop's "open") comes in through the seams.
class frmMain : public QMainWindow, public DocumentHost {
    Q_OBJECT
public:
    struct Seams {
        Prompts *prompts = nullptr;
        SettingsStore *settings = nullptr;
        Clock *clock = nullptr;
        HelpLayer *help = nullptr;
        Shell *shell = nullptr; // the desktop's "open" for links
        QString programDir; // where the lists lie
        recovery::Store *recovery = nullptr; // where changed classes are kept; none: not kept
    };

    // `values` are the module values, owned by the start-up routine and alive for the run.
    frmMain(ModuleValues &values, const Seams &seams, QWidget *parent = nullptr);
    ~frmMain() override;

    // The load step: placement, author warning, recent files, the first class.
    void load();
    // The author warning of the load step.
    static constexpr const char *kAuthorInfoMissing =
        "You need to set your info in the Options form (View > Options...).";

    // Creates, numbers and shows a class window of a new class; it becomes the active one.
    frmDocument *NewDoc();
    // The same around a document read from a file. `restored`: the document comes from a
    // recovery file, whose class was made over its file as `restored` holds it (a stamp
    // that does not exist where that is not known).
    frmDocument *NewDoc(std::unique_ptr<ClassDocument> document, const std::optional<DiskStamp> &restored = {});

    // The class windows, with their numbers (DocTotal, Documents).
    ClassWindows &classWindows() const { return *m_windows; }
    // The active class window, or nullptr.
    frmDocument *activeDocument() const;
    QList<frmDocument *> openDocuments() const;
    // The window holding the class file at `path`, if one does.
    frmDocument *documentOf(const QString &path) const;
    QMdiArea *mdiArea() const;
    ModuleValues &values() { return m_values; }
    const Seams &seams() const { return m_seams; }
    QString caption() const { return m_caption; }
    QString statusText() const;

    // Opens a class file into a new window. On failure the user is told the file, the
    // line and the reason, and no window is created. Used by Open, the command line and
    // the recent files.
    bool openClassFile(const QString &path, const QString &title);
    // Reads a personality file into a new class window, named and modified as a new class
    // (it has no class file yet); the recent files stay as they are. On failure the user is
    // told the file, the line and the reason, and no window is created; lines that could
    // not be taken over are told in one message. Used by Import and by drops.
    bool importPersonalityFile(const QString &path);
    // A file the user gave (File > Open, a drop, the command line): a personality file is
    // imported, anything else opened as a class file.
    bool openAnyFile(const QString &path);
    // Files another program was given to open here, as the command line opens them; each
    // one that cannot be read is told. They are opened one by one from the event loop
    // (givenFilesWaiting() until then), and wait while a modal dialog is open.
    void openGivenFiles(const QStringList &paths);
    qsizetype givenFilesWaiting() const { return m_given.size(); }
    // Shows the window (restored if minimized) in front of the others and activates it.
    void comeToFront();
    // After a crash or a kill: the classes the last run kept are listed, each with its
    // file and the time of its last change, and restored (a modified window over its file,
    // which stays as it is) or discarded as the user answers; Cancel keeps one for the
    // next start. Files that cannot be read are named and removed.
    void offerRecovery();
    RecoveryKeeper *recoveryKeeper() const { return m_keeper; }
    // The personality preview dock.
    PersonalityPreview *preview() const { return m_preview; }

    // Writes a class window to a path; on failure the user is told why and the window
    // keeps its state. True when the file was written.
    bool saveDocument(frmDocument *doc, const QString &path, const QString &title);
    // Asks "Save changes to ...?" for a changed class and saves on Yes. False when the
    // class must stay open (Cancel, or a save that failed).
    bool askSaveChanges(frmDocument *doc);
    // The Save As dialog for `doc`, offering its own name; nothing when it was cancelled.
    std::optional<QString> askSaveAsPath(const frmDocument *doc);
    // A file dialog; nothing when it was cancelled or gave no name.
    std::optional<QString> askPath(const Prompts::FileDialog &request);

    // The menu entries and toolbar buttons, named as their controls.
    QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuView = nullptr, *mnuWindow = nullptr,
          *mnuHelp = nullptr;
    QAction *mnuFileNew = nullptr, *mnuFileOpen = nullptr, *mnuFileClose = nullptr,
            *mnuFileBar1 = nullptr, *mnuFileSave = nullptr, *mnuFileSaveAs = nullptr,
            *mnuFileSaveAll = nullptr, *mnuExportPer = nullptr, *mnuImportPer = nullptr,
            *mnuFileBar2 = nullptr,
            *mnuFileProperties = nullptr, *mnuFileBar3 = nullptr, *mnuFileBar6 = nullptr,
            *mnuFileExit = nullptr;
    std::array<QAction *, recentfiles::kSlots> mnuFileMRU{};
    QAction *mnuEditUndo = nullptr, *mnuEditRedo = nullptr, *mnuEditBar1 = nullptr, *mnuEditCut = nullptr,
            *mnuEditCopy = nullptr, *mnuEditPaste = nullptr, *mnuEditBar2 = nullptr,
            *mnuEditWeap = nullptr;
    QAction *mnuViewToolbar = nullptr, *mnuViewStatusBar = nullptr, *mnuViewPreview = nullptr,
            *mnuViewBar2 = nullptr,
            *mnuViewRefresh = nullptr, *mnuViewOptions = nullptr;
    QAction *mnuWindowNewWindow = nullptr, *mnuWindowBar1 = nullptr,
            *mnuWindowCascade = nullptr, *mnuWindowTileHorizontal = nullptr,
            *mnuWindowTileVertical = nullptr, *mnuWindowArrangeIcons = nullptr;
    QAction *mnuHelpContents = nullptr, *mnuHelpSearch = nullptr, *mnuHelpBar1 = nullptr,
            *mnuHelpAbout = nullptr;

    QToolBar *tbToolBar = nullptr;
    // The toolbar's buttons by key ("New", "MRU1", "Weap", ...); separators have none.
    QAction *toolButton(const QString &key) const { return m_buttons.value(key); }
    QStatusBar *sbStatusBar = nullptr;
    std::array<QLabel *, 3> sbPanels{};

    // The host side of a class window.
    void setMainCaption(const QString &caption) override;
    void setStatusText(const QString &text) override;
    bool mayClose(frmDocument *doc) override;

    // The recent-files list, shown in the File menu and on the toolbar.
    RecentFiles *recentFiles() const { return m_recentFiles; }
    void addRecentFile(const QString &path, const QString &title);
    // A setting changed (the Options, the recent files, the preview): the settings this run
    // changed are written into the store once the command that changed them is done, so
    // that a run that crashes or is killed later keeps them. The place of the window is
    // written when the program ends.
    void keepSettings();

public Q_SLOTS:
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileProperties_Click();
    void mnuFileMRU_Click(int index);
    void mnuFileExit_Click();
    void mnuExportPer_Click();
    void mnuImportPer_Click();
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditWeap_Click();
    void mnuViewToolbar_Click();
    void mnuViewStatusBar_Click();
    void mnuViewPreview_Click();
    void mnuViewOptions_Click();
    void mnuWindowNewWindow_Click();
    void mnuWindowCascade_Click();
    void mnuWindowTileHorizontal_Click();
    void mnuWindowTileVertical_Click();
    void mnuWindowArrangeIcons_Click();
    void mnuHelpContents_Click();
    void mnuHelpSearch_Click();
    void mnuHelpAbout_Click();
    void tbToolBar_ButtonClick(const QString &key);
    // Sets the date and time panels from the clock.
    void updateClock();
    // Enables each command by its rule, for the active class window.
    void updateActions();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // Class files dragged from a file manager onto any part of the frame.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void createMenus();
    // Undo and Redo follow the active class's history: enabled when it has a step to take,
    // named after it.
    void followUndo();
    void createToolBar();
    void createStatusBar();
    void rebuildWindowMenu();
    void subWindowActivated(QMdiSubWindow *sub);
    void openFirstClass();
    void fitFirstClassWindow();
    // Grows the window (where fitClient() lets it) so that a class window at `sub` in the
    // area, and the preview when it is on, show whole.
    void fitClassWindow(const QRect &sub);
    // What the window's client area lacks for a class window at `sub` and the preview.
    QSize missingFor(const QRect &sub);
    void growForPreview();
    void unload();
    // The settings the window holds (recent files, preview, module values) into the store.
    void putSettings(SettingsStore &store) const;
    void writeSettings();
    bool closeAllDocuments();
    void showHelp(int command);
    Shell &shell();
    ListLoad loadLists(const QString &path, const QString &title);
    void reportListProblems(const QList<Problem> &problems);
    AuthorInfo author() const;
    // Whether the key is one of Undo's or Redo's.
    bool undoKey(const QKeyEvent *key) const;
    void keepSelectionForMenu(QObject *watched, const QFocusEvent *e);

    ModuleValues &m_values;
    Seams m_seams;
    ClassArea *m_mdi = nullptr;
    ClassWindows *m_windows = nullptr;
    PersonalityPreview *m_preview = nullptr;
    QHash<QString, QAction *> m_buttons;
    QPointer<QUndoStack> m_undoStack; // the history Undo and Redo follow
    RecoveryKeeper *m_keeper = nullptr;
    // The files each class window uses, as they were when it last read or wrote them.
    struct OnDisk {
        QString file, list;
        DiskStamp fileStamp, listStamp;
        // The file as it was when the user chose to keep their changes over it: not asked
        // about again; Save still asks before it writes over it.
        DiskStamp declined;
        bool asking = false;
        // Restored from a recovery file, and its file not read or saved by this run since:
        // the first Save over an existing file asks.
        bool restored = false;
    };
    DiskWatch *m_diskWatch = nullptr;
    QHash<const frmDocument *, OnDisk> m_onDisk;
    void watchFiles(frmDocument *doc, const std::optional<DiskStamp> &restored);
    void fileChangedOnDisk(const QString &path);
    void classFileChanged(frmDocument *doc, OnDisk &files);
    void listFileChanged(frmDocument *doc, OnDisk &files);
    // Save over a file that another program changed since it was read: asks first. True
    // when the save may go on.
    bool mayWriteOver(frmDocument *doc, const QString &path);
    Status m_recoveryOpened = success();
    bool restoreRecovered(const recovery::Entry &entry);
    void recoveryFailed(const QString &reason);
    QMetaObject::Connection m_undoWatch;
    RecentFiles *m_recentFiles = nullptr;
    std::unique_ptr<ListStore> m_lists; // the lists every class window shares
    std::unique_ptr<ChoiceModels> m_prepared; // models made ahead for the next window
    QList<QAction *> m_windowListActions;
    QTimer *m_clockTimer = nullptr;
    QString m_caption;
    QString m_lastExportDir; // where the last export of this run wrote; the import starts there
    MainWindowPlacement *m_placement = nullptr;
    QTimer *m_settingsTimer = nullptr; // the settings changed by a command wait for its end
    static constexpr qint64 kSettingsSpacingMs = 1000;
    QElapsedTimer m_settingsWritten;
    bool m_settingsFailureTold = false;
    int m_settingsBusyTries = 0; // writes in a row that found another program writing
    // Another program's lock that stays this many tries (seconds) is told.
    static constexpr int kSettingsBusyTriesTold = 10;
    bool m_unloaded = false;
    bool m_shownOnce = false;
    QStringList m_given; // handed over, not opened yet
    QTimer *m_openGiven = nullptr;
    void openNextGiven();
    // The selection of the field that the menu bar took the focus from (Alt and a menu's
    // letter), given back when the focus returns, so Cut and Copy act on it.
    struct MenuSelection {
        QPointer<QLineEdit> edit;
        int start = 0;
        int length = 0;
        bool cursorAtStart = false;
    } m_menuSelection;
};
