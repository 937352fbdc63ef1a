// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands of the main window: new, open, close, save, save as, export, the
// recent-file entries and exit.
#include "frmmain.h"

#include "appinfo.h"
#include "liststore.h"
#include "classwindows.h"
#include "recoverykeeper.h"
#include "frmprop.h"
#include "recentmenu.h"
#include "clock.h"
#include "paths.h"
#include "perexport.h"
#include "perimport.h"
#include "perpreview.h"
#include "prompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

const QString kClassFilter = QStringLiteral("Quorlan files (*.qnf)|*.qnf|All files (*.*)|*.*");
const QString kPerFilter = QStringLiteral("MotS Class files (*.per)|*.per");
// Reading the lists shows no progress for this long, in milliseconds.
constexpr qint64 kQuietReading = 500;

// A Save dialog: the name gets `suffix` when typed without one, and replacing a file is
// asked first.
Prompts::FileDialog saveRequest(const QString &filter, const QString &suffix, const QString &folder)
{
    Prompts::FileDialog request;
    request.mode = Prompts::FileDialog::Mode::Save;
    request.filter = filter;
    request.defaultSuffix = suffix;
    request.initialDir = folder;
    request.overwritePrompt = true;
    return request;
}

QString shownName(const Problem &p, const QString &path)
{
    return p.file.isEmpty() ? path : p.file;
}

} // namespace

// ---- the class windows ----

ListLoad frmMain::loadLists(const QString &path, const QString &title)
{
    // A list that takes a while shows how far its reading has come, once half a second
    // has gone by.
    std::unique_ptr<QProgressDialog> shown;
    QElapsedTimer since;
    since.start();
    auto progress = [&](const QString &file, qsizetype done, qsizetype total) {
        if (!shown) {
            if (since.elapsed() < kQuietReading)
                return;
            shown = std::make_unique<QProgressDialog>(this);
            shown->setObjectName(QStringLiteral("dlgReadingList"));
            shown->setWindowTitle(QString::fromLatin1(appinfo::kAppName));
            auto *label = new QLabel(shown.get());
            label->setTextFormat(Qt::PlainText); // a path, never markup
            shown->setLabel(label);
            shown->setCancelButton(nullptr);
            shown->setWindowModality(Qt::WindowModal);
            shown->setMinimumDuration(0);
            shown->setRange(0, 1000);
        }
        shown->setLabelText(QStringLiteral("Reading the list %1 ...").arg(QDir::toNativeSeparators(file)));
        shown->setValue(total > 0 ? int(done * 1000 / total) : 0);
    };
    ListLoad load = m_lists->load(path, title, progress);
    if (shown) {
        // The models of so long a list take a while too: made now, while the dialog is up,
        // they wait for the window.
        shown->setLabelText(QStringLiteral("Preparing the choices ..."));
        shown->setValue(shown->maximum());
        m_prepared = std::make_unique<ChoiceModels>(m_lists->models(load.lists));
    }
    return load;
}

void frmMain::reportListProblems(const QList<Problem> &problems)
{
    if (problems.isEmpty())
        return;
    QStringList lines;
    for (const Problem &p : problems)
        lines << p.compact();
    m_seams.prompts->message(this,
                             QStringLiteral("A list of choices could not be read completely; "
                                            "its entries up to the problem are used.\n\n")
                                 + lines.join(QLatin1Char('\n')),
                             QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
}

frmDocument *frmMain::NewDoc()
{
    ListLoad load = loadLists(DocState::kBlank, QString());
    reportListProblems(load.problems);
    return NewDoc(ClassDocument::create(load.lists, author(), m_seams.clock->now()));
}

frmDocument *frmMain::NewDoc(std::unique_ptr<ClassDocument> document, const std::optional<DiskStamp> &restored)
{
    frmDocument *doc = m_windows->add(std::move(document));
    m_prepared.reset(); // the window holds them now
    connect(doc, &frmDocument::closed, this, &frmMain::updateActions);
    connect(doc->document(), &ClassDocument::fileChanged, this, &frmMain::updateActions);
    m_preview->takeBaseline(doc);
    updateActions();
    // Watched first: what is kept for recovery holds the file as the window has it.
    watchFiles(doc, restored);
    if (m_keeper)
        m_keeper->track(doc);
    return doc;
}

QList<frmDocument *> frmMain::openDocuments() const
{
    return m_windows->open();
}

frmDocument *frmMain::activeDocument() const
{
    return m_windows->active();
}

void frmMain::subWindowActivated(QMdiSubWindow *sub)
{
    updateActions();
    if (auto *doc = sub ? qobject_cast<frmDocument *>(sub->widget()) : nullptr) {
        doc->applyActivation();
        m_preview->setDocument(doc);
        return;
    }
    // No class window active while the frame itself is not: the preview keeps the last one.
    if (!m_preview->document())
        m_preview->setDocument(nullptr);
    if (openDocuments().isEmpty()) {
        m_preview->setDocument(nullptr);
        setMainCaption(QString::fromLatin1(appinfo::kMainCaption));
    }
}

// ---- opening and saving ----

bool frmMain::openClassFile(const QString &given, const QString &title)
{
    const QString path = mdlQN::absolutePath(given);
    // The file is read before its window exists: a file that cannot be read leaves no
    // half-filled window behind and uses up no window number.
    ClassDocument::ReadNotes notes;
    auto opened = ClassDocument::read(ClassDocument::Source::ClassFile, path, title, loadLists(path, title), &notes);
    if (!opened) {
        m_prepared.reset();
        const Problem &p = opened.problem();
        // A file that could not be opened at all says why in the same sentence, rather than
        // "could not be opened" followed by "cannot be opened: why".
        static const QString kNotOpened = QStringLiteral("cannot be opened: ");
        QString text = QStringLiteral("The class file %1 could not be opened").arg(shownName(p, path));
        if (p.line == 0 && p.reason.startsWith(kNotOpened)) {
            const QString why = p.reason.mid(kNotOpened.size()).trimmed();
            text += QStringLiteral(": ") + why + (why.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
        } else {
            text += QStringLiteral(".\n\n") + p.lineAndReason();
        }
        m_seams.prompts->message(this, text, QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
        return false;
    }
    reportListProblems(notes.lists);
    NewDoc(std::move(*opened));
    setStatusText(QStringLiteral(".qnf file opened"));
    addRecentFile(path, title);
    if (!notes.lines.isEmpty()) {
        QStringList lines;
        for (const Problem &p : notes.lines)
            lines << p.lineAndReason();
        m_seams.prompts->message(this,
                                 QStringLiteral("The class file %1 was opened.\n\n%2")
                                     .arg(path, lines.join(QLatin1Char('\n'))),
                                 QString(), Prompts::Icon::Information, Prompts::Buttons::Ok);
    }
    return true;
}

bool frmMain::importPersonalityFile(const QString &path)
{
    // As opening a class file: the file is read before its window exists. The lists are
    // those of a new class (it has no class file, so no weapon list of its own).
    ClassDocument::ReadNotes notes;
    auto opened = ClassDocument::read(ClassDocument::Source::PersonalityFile, path, QString(),
                                      loadLists(DocState::kBlank, QString()), &notes);
    if (!opened) {
        m_prepared.reset();
        const Problem &p = opened.problem();
        m_seams.prompts->message(this,
                                 QStringLiteral("The personality file %1 could not be imported.\n\n%2")
                                     .arg(shownName(p, path), p.lineAndReason()),
                                 QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
        return false;
    }
    reportListProblems(notes.lists);
    NewDoc(std::move(*opened));
    setStatusText(QStringLiteral(".per file imported"));
    if (!notes.lines.isEmpty()) {
        // Every line, up to a screenful; quorlan-cli check lists them all.
        constexpr int kShown = 25;
        QStringList lines;
        for (const Problem &p : notes.lines) {
            if (lines.size() == kShown)
                break;
            lines << p.lineAndReason();
        }
        if (notes.lines.size() > kShown)
            lines << QStringLiteral("... and %1 more lines of the same kind.").arg(notes.lines.size() - kShown);
        m_seams.prompts->message(this,
                                 QStringLiteral("Some lines of %1 could not be taken over; the class has "
                                                "everything else.\n\n%2")
                                     .arg(path, lines.join(QLatin1Char('\n'))),
                                 QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
    }
    return true;
}

bool frmMain::saveDocument(frmDocument *doc, const QString &given, const QString &title)
{
    const QString path = mdlQN::absolutePath(given);
    // The file is read back against the weapon list beside it (its own, else the
    // program's), which need not be the window's.
    ClassDocument *document = doc->document();
    if (!mayWriteOver(doc, path))
        return false;
    ListLoad target = loadLists(path, title);
    const Status written = document->save(path, title, author(), m_seams.clock->now(), target.lists);
    if (!written) {
        const Problem &p = written.problem();
        m_seams.prompts->message(this,
                                 QStringLiteral("The class could not be saved to %1.\n\n%2\n\n"
                                                "The class is still open and unchanged; the "
                                                "file on disk was not changed.")
                                     .arg(shownName(p, path), p.reason),
                                 QString(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
        return false;
    }
    doc->updateFileCaption();
    if (doc == activeDocument())
        doc->applyActivation();
    updateActions();
    setStatusText(QStringLiteral(".qnf file saved"));
    addRecentFile(path, title);
    // What the file could not hold as the window shows it; the window keeps it all.
    QStringList lost;
    for (const Problem &p : std::as_const(target.problems))
        lost << p.compact();
    lost << document->unsaved(target.lists);
    if (!lost.isEmpty())
        m_seams.prompts->message(this,
                                 QStringLiteral("The class was saved to %1, but the class file does not hold "
                                                "everything the window shows; opened again, the class will "
                                                "differ here:\n\n%2")
                                     .arg(path, lost.join(QLatin1Char('\n'))),
                                 QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
    return true;
}

bool frmMain::askSaveChanges(frmDocument *doc)
{
    if (!doc || !doc->document()->isModified())
        return true;
    // The class asked about comes to the front first: at Exit it need not be the active one.
    m_windows->activate(doc);
    const DocState &state = doc->document()->state();
    const QString name = state.strFileTitle.isEmpty() ? doc->windowTitle() : state.strFileTitle;
    const Prompts::Answer a = m_seams.prompts->message(
        this, QStringLiteral("Save changes to ") + name + QStringLiteral("?"), QString(),
        Prompts::Icon::Exclamation, Prompts::Buttons::YesNoCancel);
    if (a == Prompts::Answer::Cancel)
        return false;
    if (a == Prompts::Answer::No)
        return true;
    if (state.neverSaved()) {
        // A never-saved class asks for a name. Cancelling that dialog keeps the class open,
        // as Cancel on the question does: the user asked for it to be saved, and closing it
        // now would lose it.
        const std::optional<QString> path = askSaveAsPath(doc);
        if (!path)
            return false;
        return saveDocument(doc, *path, mdlQN::GetFileTitle(*path));
    }
    const DocState now = state; // the save replaces the state
    return saveDocument(doc, now.strFile, now.strFileTitle);
}

std::optional<QString> frmMain::askSaveAsPath(const frmDocument *doc)
{
    Prompts::FileDialog request = saveRequest(kClassFilter, QStringLiteral("qnf"), m_values.DefSaveDir);
    // The class's own name, never the name another class was saved under: its file's name,
    // or for a class never saved its title (the class name, else the window's caption).
    const ClassDocument *document = doc->document();
    const DocState &state = document->state();
    if (!state.neverSaved()) {
        request.fileName = state.strFileTitle;
    } else {
        QString title = document->record().txtClsName.trimmed();
        if (title.isEmpty())
            title = doc->windowTitle();
        request.fileName = mdlQN::fileNameFrom(title, QStringLiteral("qnf"));
    }
    request.ownName = true;
    return askPath(request);
}

std::optional<QString> frmMain::askPath(const Prompts::FileDialog &request)
{
    std::optional<QString> path = m_seams.prompts->fileDialog(this, request);
    if (!path || path->isEmpty())
        return std::nullopt;
    return mdlQN::absolutePath(*path);
}

void frmMain::addRecentFile(const QString &path, const QString &title)
{
    m_recentFiles->add(mdlQN::absolutePath(path), title);
    keepSettings();
}

// ---- the commands ----

void frmMain::mnuFileNew_Click()
{
    NewDoc();
}

void frmMain::mnuWindowNewWindow_Click()
{
    mnuFileNew_Click();
}

void frmMain::mnuFileOpen_Click()
{
    Prompts::FileDialog request;
    request.mode = Prompts::FileDialog::Mode::Open;
    request.filter = kClassFilter;
    request.initialDir = m_values.DefOpenDir;
    // A personality file chosen here (under "All files") is imported, as a dropped one is:
    // read as a class file it would fail on its first line that is not a class file's.
    if (const std::optional<QString> path = askPath(request))
        openAnyFile(*path);
}

bool frmMain::openAnyFile(const QString &path)
{
    if (perimport::isPersonalityFile(path))
        return importPersonalityFile(path);
    return openClassFile(path, mdlQN::GetFileTitle(path));
}

void frmMain::mnuFileClose_Click()
{
    frmDocument *doc = activeDocument();
    if (!doc)
        return;
    if (!askSaveChanges(doc))
        return;
    setMainCaption(QString::fromLatin1(appinfo::kMainCaption));
    doc->closeWithoutAsking();
}

void frmMain::mnuFileSave_Click()
{
    frmDocument *doc = activeDocument();
    if (!doc)
        return;
    const DocState state = doc->document()->state();
    if (state.neverSaved()) {
        mnuFileSaveAs_Click();
        return;
    }
    saveDocument(doc, state.strFile, state.strFileTitle);
}

void frmMain::mnuFileSaveAs_Click()
{
    frmDocument *doc = activeDocument();
    if (!doc)
        return;
    const std::optional<QString> path = askSaveAsPath(doc);
    if (!path)
        return;
    saveDocument(doc, *path, mdlQN::GetFileTitle(*path));
}

void frmMain::mnuFileProperties_Click()
{
    frmDocument *doc = activeDocument();
    if (!doc)
        return;
    frmProp dlg(shell(), *m_seams.prompts, this);
    const ClassDocument *document = doc->document();
    dlg.SetLbls(document->record(), document->state(), document->weapListName());
    dlg.exec();
}

void frmMain::mnuFileMRU_Click(int index)
{
    if (index < 0 || index >= recentfiles::kSlots)
        return;
    const recentfiles::Slot slot = m_recentFiles->slots()[size_t(index)];
    const QString &path = slot.path, &title = slot.title;
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || file.isHidden()) {
        m_seams.prompts->message(this, QStringLiteral("File does not exist."), QString(),
                                 Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
        return;
    }
    openClassFile(path, title);
}

void frmMain::mnuFileExit_Click()
{
    close();
}

void frmMain::mnuExportPer_Click()
{
    Prompts::FileDialog request = saveRequest(kPerFilter, QStringLiteral("per"), m_values.DefExtDir);
    QPointer<frmDocument> doc = activeDocument();
    if (!doc)
        return;
    // The class file's title with the personality file's extension: never the class file's
    // own name, which Enter would then replace.
    const QString classTitle = doc->document()->state().strFileTitle;
    if (!classTitle.isEmpty())
        request.fileName = QFileInfo(classTitle).completeBaseName() + QStringLiteral(".per");
    const std::optional<QString> path = askPath(request);
    if (!path || !doc)
        return;
    const ClassDocument *document = doc->document();
    const ExportSource src{document->record(), document->state(), document->lists(), &document->typedChoices()};
    const Status done = ExportPer(*path, src, m_seams.clock->now());
    if (!done) {
        m_seams.prompts->message(this,
                                 QStringLiteral("The class was not exported to %1.\n\n%2")
                                     .arg(*path, done.problem().reason),
                                 QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
        return;
    }
    m_lastExportDir = QDir::toNativeSeparators(QFileInfo(*path).absolutePath());
    m_preview->takeBaseline(doc);
    setStatusText(QStringLiteral(".per file exported"));
}

void frmMain::mnuImportPer_Click()
{
    Prompts::FileDialog request;
    request.mode = Prompts::FileDialog::Mode::Open;
    request.filter = kPerFilter;
    // A personality file is most often read back from where the game's files were
    // exported: the folder of the last export, until there is one the export folder.
    request.initialDir = m_lastExportDir.isEmpty() ? m_values.DefExtDir : m_lastExportDir;
    request.ownHistory = true;
    const std::optional<QString> path = m_seams.prompts->fileDialog(this, request);
    if (!path || path->isEmpty())
        return;
    importPersonalityFile(*path);
}
