#include "frmmain.h"

#include "appinfo.h"
#include "clock.h"
#include "datetext.h"
#include "paths.h"
#include "prompts.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>

frmMain::frmMain(ModuleValues &values, const Seams &seams, QWidget *parent)
    : QMainWindow(parent), m_values(values), m_seams(seams)
{
    setObjectName(QStringLiteral("frmMain"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMain::subWindowActivated);

    createMenus();
    createToolBar();
    createStatusBar();
    setMainCaption(QString::fromLatin1(appinfo::kMainCaption));
    // No class window yet: the class commands wait for the first one.
    setClassCommands(false, false);
}

frmMain::~frmMain() = default;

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

void frmMain::setClassCommands(bool on, bool weap)
{
    for (QAction *a : {mnuFileClose, mnuFileSave, mnuFileSaveAs, mnuExportPer,
                       toolButton(QStringLiteral("Save")), toolButton(QStringLiteral("Export")),
                       toolButton(QStringLiteral("Close"))})
        a->setEnabled(on);
    // WIRING: the properties dialog is not part of the program yet; its command stays off
    // until it is connected in mnuFileProperties_Click.
    constexpr bool kPropertiesDialog = false;
    mnuFileProperties->setEnabled(on && kPropertiesDialog);
    toolButton(QStringLiteral("Properties"))->setEnabled(on && kPropertiesDialog);
    mnuEditWeap->setEnabled(on && weap);
    toolButton(QStringLiteral("Weap"))->setEnabled(on && weap);
}

void frmMain::setStatusText(const QString &text)
{
    sbPanels[0]->setText(text);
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
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        if (i == 0)
            sbStatusBar->addWidget(panel, 1);
        else
            sbStatusBar->addPermanentWidget(panel);
        sbPanels[i] = panel;
    }
    sbPanels[0]->setText(QStringLiteral("Status"));
    sbPanels[1]->setAccessibleName(QStringLiteral("Date"));
    sbPanels[2]->setAccessibleName(QStringLiteral("Time"));
    sbPanels[0]->setAccessibleName(QStringLiteral("Status"));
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
    sbPanels[1]->setText(locale.toString(now.date(), datetext::dateFormat(locale)));
    sbPanels[2]->setText(locale.toString(now.time(), datetext::timeFormat(locale)));
}

// ---- load and unload ----

void frmMain::placeFromSettings()
{
    m_loadedPlacement = appsettings::readPlacement(*m_seams.settings);
    const PixelRect r = appsettings::toPixels(m_loadedPlacement);
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    move(r.left, r.top);
    resize(std::max(r.width, 1), std::max(r.height, 1));
}

void frmMain::load()
{
    // WIRING: the recent-files list is created here (RecentFiles = new MRU) once it exists.
    if (appsettings::authorInfoMissing(m_values))
        m_seams.prompts->message(this, QStringLiteral("You need to set your info in the Options form"),
                                 QStringLiteral("Set Author Info"), Prompts::Icon::Exclamation,
                                 Prompts::Buttons::Ok);
    placeFromSettings();
    // WIRING: RecentFiles->LoadMRU(mnuFileMRU, mnuFileBar6) goes here.
    const QString &cmd = m_values.CommandLine;
    if (!cmd.isEmpty()) {
        // The whole text is the path; a relative one is taken from the working folder.
        const QFileInfo given(cmd);
        const QString path = given.isRelative() ? QDir::toNativeSeparators(given.absoluteFilePath()) : cmd;
        const QString title = mdlQN::GetFileTitle(path);
        if (openClassFile(path, title))
            return;
        // The file could not be read (the user has been told why): go on as without one.
    }
    NewDoc(DocState::kBlank, QString());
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
    SettingsStore &store = *m_seams.settings;
    if (!isMinimized()) {
        const QRect g = geometry();
        const QPoint at = pos();
        const PixelRect now{at.x(), at.y(), g.width(), g.height()};
        appsettings::writePlacement(store, appsettings::toTwips(now, m_loadedPlacement));
    }
    // WIRING: RecentFiles->SaveMRU(mnuFileMRU) goes here.
    appsettings::writeModuleValues(store, m_values);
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
