// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmmain.h"

#include "activation.h"
#include "altletters.h"
#include "classarea.h"
#include "classwindows.h"
#include "dropfilter.h"
#include "appinfo.h"
#include "clock.h"
#include "datetext.h"
#include "liststore.h"
#include "oneprogram.h"
#include "recoverykeeper.h"
#include "recentmenu.h"
#include "paths.h"
#include "perpreview.h"
#include "prompts.h"
#include "shellopen.h"
#include "windowplacement.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
// Whether the personality preview is on view ("1") or not ("0").
const QString kPreviewKey = QStringLiteral("PersonalityPreview");
} // namespace

frmMain::frmMain(ModuleValues &values, const Seams &seams, QWidget *parent)
    : QMainWindow(parent), m_values(values), m_seams(seams),
      m_lists(std::make_unique<ListStore>(seams.programDir))
{
    setObjectName(QStringLiteral("frmMain"));
    m_mdi = new ClassArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMain::subWindowActivated);
    m_windows = new ClassWindows(m_mdi, this, m_lists.get(), this);

    m_settingsTimer = new QTimer(this);
    m_settingsTimer->setSingleShot(true);
    connect(m_settingsTimer, &QTimer::timeout, this, &frmMain::writeSettings);
    createMenus();
    createToolBar();
    // The preview follows the active class window; it is off until the user turns it on.
    static const SystemClock systemClock;
    const Clock &clock = m_seams.clock ? *m_seams.clock : static_cast<const Clock &>(systemClock);
    m_preview = new PersonalityPreview(clock, this);
    addDockWidget(Qt::RightDockWidgetArea, m_preview);
    m_preview->hide();
    m_preview->toggleViewAction()->setVisible(false);
    connect(m_preview, &QDockWidget::visibilityChanged, this, [this] {
        mnuViewPreview->setChecked(!m_preview->isHidden());
        keepSettings(); // closed with its own button, too
    });
    createStatusBar();
    m_placement = new MainWindowPlacement(this);
    m_recentFiles = new RecentFiles(this);
    new RecentFilesView(*m_recentFiles, mnuFileMRU, mnuFileBar6,
                        {toolButton(QStringLiteral("MRU1")), toolButton(QStringLiteral("MRU2")),
                         toolButton(QStringLiteral("MRU3")), toolButton(QStringLiteral("MRU4"))},
                        this);
    setMainCaption(QString::fromLatin1(appinfo::kMainCaption));
    if (m_seams.recovery) {
        if (!m_seams.recovery->isOpen())
            m_recoveryOpened = m_seams.recovery->open();
        m_keeper = new RecoveryKeeper(*m_seams.recovery, clock,
                                      [this](const QString &reason) { recoveryFailed(reason); }, this);
        m_keeper->setBaseOf([this](const frmDocument *doc) -> std::pair<qint64, QByteArray> {
            const auto it = m_onDisk.constFind(doc);
            if (it == m_onDisk.cend() || !it->fileStamp.exists || it->fileStamp.digest.isEmpty())
                return {0, QByteArray()};
            return {it->fileStamp.size, it->fileStamp.digest};
        });
    }
    m_diskWatch = new DiskWatch(this);
    connect(m_diskWatch, &DiskWatch::fileChanged, this, &frmMain::fileChangedOnDisk);
    // No class window yet: the class commands wait for the first one.
    updateActions();
    // A class file dropped opens as File > Open opens it, a personality file as Import
    // reads it.
    new DropFilter(this, [this](const QString &path) { openAnyFile(path); });
    qApp->installEventFilter(this);
    altletters::install();
}

frmMain::~frmMain()
{
    // The class windows go with the area after this frame is half gone: nothing they or the
    // area signal may reach it any more.
    disconnect(m_mdi, nullptr, this, nullptr);
    disconnect(m_undoWatch);
    disconnect(m_diskWatch, nullptr, this, nullptr);
    // Every class window there is, closed or not: they go after this frame's members.
    for (frmDocument *doc : findChildren<frmDocument *>()) {
        disconnect(doc, nullptr, this, nullptr);
        disconnect(doc->document(), nullptr, this, nullptr);
    }
    disconnect(m_preview, nullptr, this, nullptr);
}

Shell &frmMain::shell()
{
    static DesktopShell desktop;
    return m_seams.shell ? *m_seams.shell : desktop;
}

AuthorInfo frmMain::author() const
{
    return {m_values.AuthInfoName, m_values.AuthInfoEmail, m_values.AuthInfoWebsite};
}

// ---- the host side of the class windows ----

void frmMain::setMainCaption(const QString &caption)
{
    m_caption = caption;
    setWindowTitle(caption);
}

QMdiArea *frmMain::mdiArea() const
{
    return m_mdi;
}

namespace {

// A panel's new text, announced to assistive technology, which reads the panel by its text.
void setPanelText(QLabel *panel, const QString &text)
{
    if (panel->text() == text)
        return;
    panel->setText(text);
    QAccessibleEvent changed(panel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace

void frmMain::setStatusText(const QString &text)
{
    setPanelText(sbPanels[0], text);
}

QString frmMain::statusText() const
{
    return sbPanels[0]->text();
}

bool frmMain::mayClose(frmDocument *doc)
{
    return askSaveChanges(doc);
}

void frmMain::createStatusBar()
{
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(sbStatusBar);
    const char *names[] = {"sbStatusBar_Text", "sbStatusBar_Date", "sbStatusBar_Time"};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QString::fromLatin1(names[i]));
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        if (i == 0)
            sbStatusBar->addWidget(panel, 1);
        else
            sbStatusBar->addPermanentWidget(panel);
        sbPanels[size_t(i)] = panel;
    }
    sbPanels[0]->setText(QStringLiteral("Status"));
    // No fixed accessible names: a label without one is read by its text, and each new text
    // is announced, so the status reports reach screen readers. What each panel is goes in
    // its description.
    sbPanels[0]->setAccessibleDescription(QStringLiteral("Status"));
    sbPanels[1]->setAccessibleDescription(QStringLiteral("Date"));
    sbPanels[2]->setAccessibleDescription(QStringLiteral("Time"));
    updateClock();
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMain::updateClock);
    m_clockTimer->start();
}

void frmMain::updateClock()
{
    if (!m_seams.clock)
        return;
    const QDateTime now = m_seams.clock->now();
    const QLocale locale;
    setPanelText(sbPanels[1], locale.toString(now.date(), datetext::dateFormat(locale)));
    setPanelText(sbPanels[2], locale.toString(now.time(), datetext::timeFormat(locale)));
    // The preview's export time (line 14) is the current time too: that line alone.
    if (m_preview)
        m_preview->refreshClock();
}

// ---- load and unload ----

void frmMain::load()
{
    // Placed before any message: at start the first message shows this window first (see
    // StartupPrompts), and then it must already be where it belongs.
    m_placement->place(*m_seams.settings);
    m_preview->setVisible(m_seams.settings->read(appsettings::kSettings, kPreviewKey, QStringLiteral("0"))
                          == QLatin1String("1"));
    mnuViewPreview->setChecked(!m_preview->isHidden());
    // The size the window keeps once its first class window is in it (that window at the
    // area's top left, as it opens), before any message shows it.
    fitClassWindow(QRect(QPoint(0, 0), m_windows->frameSize()));
    if (const Status opened = m_seams.settings->opened(); !opened)
        m_seams.prompts->message(this, opened.problem().reason, QString(),
                                 Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
    if (appsettings::authorInfoMissing(m_values))
        m_seams.prompts->message(this, QString::fromLatin1(kAuthorInfoMissing), QStringLiteral("Set Author Info"),
                                 Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
    m_recentFiles->load(*m_seams.settings);
    openFirstClass();
    fitFirstClassWindow();
}

void frmMain::fitFirstClassWindow()
{
    // Laid out at the size it has now, the frame tells what the first class window (at the
    // area's top left) and the preview lack.
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    if (!subs.isEmpty())
        fitClassWindow(subs.first()->geometry());
}

void frmMain::fitClassWindow(const QRect &sub)
{
    if (layout())
        m_placement->fitClient(size() + missingFor(sub));
}

QSize frmMain::missingFor(const QRect &sub)
{
    layout()->invalidate();
    layout()->activate();
    const QSize area = m_mdi->maximumViewportSize(); // without scroll bars
    QSize more(std::max(0, sub.x() + sub.width() - area.width()), std::max(0, sub.y() + sub.height() - area.height()));
    if (!m_preview->isHidden())
        more.rwidth() += std::max(0, m_preview->sizeHint().width() - m_preview->width());
    return more;
}

void frmMain::growForPreview()
{
    // The preview turned on takes its width from the class area: where that leaves less
    // than one whole class window, the window grows, as at the first start.
    if (!layout())
        return;
    const QSize more = missingFor(QRect(0, 0, m_windows->frameSize().width(), 0));
    if (more.width() > 0)
        m_placement->growClient(size() + more);
}

void frmMain::openFirstClass()
{
    const QString &cmd = m_values.CommandLine;
    if (!cmd.isEmpty()) {
        // The whole text is the path; a relative one (also "C:name") is taken from the
        // working folder.
        if (openAnyFile(mdlQN::absolutePath(cmd)))
            return;
        // The file could not be read (the user has been told why): go on as without one.
    }
    NewDoc();
}

void frmMain::openGivenFiles(const QStringList &paths)
{
    // One file each time the event loop comes round: a thousand files handed over at once
    // (a file manager's selection) leave the program painting and answering while they
    // open, and what each new window posts is dealt with before the next is made. Opened
    // in one go they took minutes, as Qt looks through every event still waiting each time
    // a widget posts one.
    m_given += paths;
    if (!m_openGiven) {
        m_openGiven = new QTimer(this);
        m_openGiven->setSingleShot(true);
        connect(m_openGiven, &QTimer::timeout, this, &frmMain::openNextGiven);
    }
    if (!m_given.isEmpty() && !m_openGiven->isActive())
        m_openGiven->start(0);
}

void frmMain::openNextGiven()
{
    if (m_given.isEmpty())
        return;
    if (QApplication::activeModalWidget()) {
        // Not under a dialog the user is answering: once it has gone.
        m_openGiven->start(200);
        return;
    }
    const QString path = m_given.takeFirst();
    // A file already open in a window (given twice, or by two programs started at once
    // that both handed it over) brings that window forward: two windows on one file would
    // each save over the other's changes.
    if (frmDocument *open = documentOf(path))
        m_windows->activate(open);
    else
        openAnyFile(path);
    if (!m_given.isEmpty() && !m_openGiven->isActive())
        m_openGiven->start(0);
}

frmDocument *frmMain::documentOf(const QString &path) const
{
    // Paths compared as text, the given one also as the system resolves it: asking the
    // system about every open window's file for each file handed over would make a
    // thousand files cost a million look-ups.
    const QFileInfo wanted(path);
    const QString given = QDir::cleanPath(wanted.absoluteFilePath()), real = wanted.canonicalFilePath();
#if defined(Q_OS_WIN)
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    for (frmDocument *doc : openDocuments()) {
        const DocState &state = doc->document()->state();
        if (state.neverSaved())
            continue;
        const QString have = QDir::cleanPath(QDir::fromNativeSeparators(state.strFile));
        if (have.compare(given, cs) == 0 || (!real.isEmpty() && have.compare(real, cs) == 0))
            return doc;
    }
    return nullptr;
}

void frmMain::comeToFront()
{
    oneprogram::bringToFront(this);
    activation::takeKeyboard(this);
}

bool frmMain::closeAllDocuments()
{
    // Every changed class is asked about first; Cancel (or a save that failed) stops it all.
    for (frmDocument *doc : openDocuments())
        if (!askSaveChanges(doc))
            return false;
    for (frmDocument *doc : openDocuments())
        doc->closeWithoutAsking();
    return true;
}

void frmMain::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_given.clear(); // files handed over and not opened yet are not opened into a closing frame
    if (m_keeper)
        m_keeper->finish();
    // What is left is written by the start-up routine once the event loop has ended.
    m_settingsTimer->stop();
    SettingsStore &store = *m_seams.settings;
    m_placement->save(store);
    putSettings(store);
}

void frmMain::putSettings(SettingsStore &store) const
{
    m_recentFiles->save(store);
    store.write(appsettings::kSettings, kPreviewKey,
                mnuViewPreview->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    appsettings::writeModuleValues(store, m_values);
}

void frmMain::keepSettings()
{
    // Once the command is done; and at most once a second, so that a stream of changes (a
    // thousand files handed over, each opened in a turn of the event loop) is a write a
    // second, not one for each.
    if (m_unloaded || m_settingsTimer->isActive())
        return;
    const qint64 since = m_settingsWritten.isValid() ? m_settingsWritten.elapsed() : kSettingsSpacingMs;
    m_settingsTimer->start(int(std::clamp<qint64>(kSettingsSpacingMs - since, 0, kSettingsSpacingMs)));
}

void frmMain::writeSettings()
{
    m_settingsWritten.start();
    SettingsStore &store = *m_seams.settings;
    putSettings(store);
    // The store writes only what differs from what it holds: a change undone, or a file
    // already on top of the recent files, writes nothing.
    // Without waiting for another program that writes the settings now (another editor, or
    // a lock only another machine could give up): the window never stops for it. What was
    // not written is tried again a second later, and when the program ends, where waiting
    // does no harm.
    const Status synced = store.trySync();
    if (synced) {
        m_settingsBusyTries = 0;
        return;
    }
    if (store.busy()) {
        m_settingsTimer->start(int(kSettingsSpacingMs));
        if (++m_settingsBusyTries < kSettingsBusyTriesTold)
            return;
    }
    if (std::exchange(m_settingsFailureTold, true))
        return;
    // What was not written stays with the store, which tries again at the next change and
    // when the program ends.
    m_seams.prompts->message(this, synced.problem().reason + QStringLiteral("\n\nThe program tries again when it ends."),
                             QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
}

bool frmMain::undoKey(const QKeyEvent *key) const
{
    const QKeySequence pressed(key->keyCombination());
    for (const QAction *a : {mnuEditUndo, mnuEditRedo})
        for (const QKeySequence &s : a->shortcuts())
            if (s == pressed)
                return true;
    return false;
}

bool frmMain::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type t = e->type();
    if (t == QEvent::FocusOut || t == QEvent::FocusIn) {
        keepSelectionForMenu(watched, static_cast<QFocusEvent *>(e));
        return QMainWindow::eventFilter(watched, e);
    }
    if (t == QEvent::KeyPress && watched == menuBar()) {
        // While the menu bar has the keyboard a menu's access letter opens it, with Shift
        // too, as on Windows: Qt's menu bar takes the letter without Shift only.
        const auto *key = static_cast<QKeyEvent *>(e);
        if (key->modifiers() == Qt::ShiftModifier && key->text().size() == 1 && key->text().at(0).isLetterOrNumber()) {
            QKeyEvent plain(QEvent::KeyPress, key->key(), Qt::NoModifier, key->text());
            QCoreApplication::sendEvent(menuBar(), &plain);
            return true;
        }
    }
    if (t == QEvent::ShortcutOverride) {
        // On some desktops a text field claims Ctrl+E (end of line) and the like for itself;
        // the File menu's keys must work from every field of the window.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this) {
            const auto *key = static_cast<QKeyEvent *>(e);
            const QKeySequence pressed(key->keyCombination());
            for (const QAction *a : {mnuFileNew, mnuFileOpen, mnuFileSave, mnuExportPer})
                if (a->isEnabled() && a->shortcut() == pressed)
                    return true; // not claimed: the menu's shortcut runs
            // Undo and Redo in a class window are the class's, not the field's own.
            if (undoKey(key))
                return true;
        }
        return QMainWindow::eventFilter(watched, e);
    }
    if (t == QEvent::KeyPress) {
        // Nothing to undo: the key does nothing, rather than the field's own undo, which
        // would be a change of its own.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this && undoKey(static_cast<QKeyEvent *>(e)))
            return true;
        return QMainWindow::eventFilter(watched, e);
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Class windows made before the frame first appeared were placed in an area of no size;
    // once it has its real size, bring any that ended up off its left or top edge back in.
    QTimer::singleShot(0, m_windows, &ClassWindows::bringIntoView);
    // The preview remembered as on takes its width from the class area as when it is turned
    // on, and the window grows the same way: a remembered size (which the placement keeps as
    // it was) left the first class window squeezed beside it.
    if (!std::exchange(m_shownOnce, true) && !e->spontaneous() && !m_preview->isHidden())
        QTimer::singleShot(0, this, &frmMain::growForPreview);
}

void frmMain::closeEvent(QCloseEvent *e)
{
    if (m_unloaded) {
        e->accept();
        return;
    }
    if (!closeAllDocuments()) {
        e->ignore();
        return;
    }
    unload();
    e->accept();
}
