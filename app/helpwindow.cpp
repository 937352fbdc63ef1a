// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpwindow.h"

#include "linklabel.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Quorlan Help"));
    auto *contents = new QPushButton(QStringLiteral("&Contents"), this);
    contents->setObjectName(QStringLiteral("cmdHelpContents"));
    auto *label = new QLabel(QStringLiteral("&Search:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("txtHelpSearch"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    label->setBuddy(m_search);
    auto *next = new QPushButton(QStringLiteral("Find &Next"), this);
    next->setObjectName(QStringLiteral("cmdHelpFindNext"));
    m_found = new QLabel(this);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Help text"));
    m_browser->setOpenExternalLinks(false);
    followPalette();
    m_browser->installEventFilter(this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(contents);
    bar->addSpacing(12);
    bar->addWidget(label);
    bar->addWidget(m_search, 1);
    bar->addWidget(next);
    bar->addWidget(m_found);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);

    // Esc closes the window, from the search field as from the page.
    auto *closing = new QAction(this);
    closing->setShortcut(QKeySequence(Qt::Key_Escape));
    closing->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(closing, &QAction::triggered, this, &QWidget::close);
    addAction(closing);

    connect(contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(next, &QPushButton::clicked, this, &HelpWindow::findNext);
    connect(m_search, &QLineEdit::returnPressed, this, &HelpWindow::findNext);
    resize(720, 560);
}

// The document's links take the palette's link colour; where that does not read on the
// page's background (a dark page with the classic blue), a lighter blue is used. The colour
// is fixed when the document is read, so a new colour reads the document again.
void HelpWindow::followPalette()
{
    const QPalette pal = m_browser->palette();
    const QColor page = pal.color(QPalette::Base);
    QColor link = pal.color(QPalette::Link);
    if (contrastRatio(link, page) < 4.5)
        link = linkColour(page);
    const QString sheet = QStringLiteral("a { color: %1; }").arg(link.name());
    if (m_browser->document()->defaultStyleSheet() == sheet)
        return;
    m_browser->document()->setDefaultStyleSheet(sheet);
    if (m_browser->source().isEmpty())
        return;
    const int at = m_browser->verticalScrollBar()->value();
    m_browser->reload();
    m_browser->verticalScrollBar()->setValue(at);
}

// The page's own palette change: the window hears of a new palette before its page does.
bool HelpWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_browser && e->type() == QEvent::PaletteChange)
        followPalette();
    return QWidget::eventFilter(watched, e);
}

bool HelpWindow::load(const QString &htmlFile, QString *error)
{
    QFile f(htmlFile);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Unable to display Help. The help document %1 cannot be "
                                    "opened: %2.")
                         .arg(QDir::toNativeSeparators(htmlFile), f.errorString());
        return false;
    }
    m_browser->setSearchPaths({QFileInfo(htmlFile).absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(QFileInfo(htmlFile).absoluteFilePath()));
    return true;
}

void HelpWindow::showContents()
{
    m_browser->scrollToAnchor(QStringLiteral("contents"));
    m_found->clear();
}

void HelpWindow::showSearch()
{
    m_search->setFocus(Qt::OtherFocusReason);
    m_search->selectAll();
}

void HelpWindow::findNext()
{
    const QString word = m_search->text();
    if (word.isEmpty())
        return;
    if (!m_browser->find(word)) {
        // From the top once more, then tell the user it is not there.
        QTextCursor c = m_browser->textCursor();
        c.movePosition(QTextCursor::Start);
        m_browser->setTextCursor(c);
        if (!m_browser->find(word)) {
            m_found->setText(QStringLiteral("Not found"));
            return;
        }
    }
    m_found->clear();
}

DocumentHelp::DocumentHelp(QString programDir) : m_programDir(std::move(programDir)) {}

QString DocumentHelp::documentFor(const QString &helpFile) const
{
    const QString base = QFileInfo(helpFile).completeBaseName().toLower();
    return QDir(m_programDir).filePath(QStringLiteral("help/") + base + QStringLiteral(".html"));
}

Status DocumentHelp::show(QWidget *owner, const QString &helpFile, int command)
{
    if (command != HelpLayer::kContents && command != HelpLayer::kPartialKey)
        return Problem{helpFile, 0, QStringLiteral("Unable to display Help. The help command %1 is not known.").arg(command)};
    if (!m_window) {
        auto *w = new HelpWindow(owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The program ends with its main window, whether the help is open or not.
        w->setAttribute(Qt::WA_QuitOnClose, false);
        QString error;
        if (!w->load(documentFor(helpFile), &error)) {
            delete w;
            return Problem{documentFor(helpFile), 0, error};
        }
        m_window = w;
        if (owner) {
            // Centred over the main window, and whole on its screen: over a small main
            // window near the screen's edge it would start off the screen (Wine puts a
            // window where it is asked to). Its frame is taken to be like the main window's.
            const QWidget *main = owner->window();
            const QRect inner = main->geometry(), outer = main->frameGeometry();
            const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                                 outer.right() - inner.right(), outer.bottom() - inner.bottom());
            QRect place(inner.center() - w->rect().center(), w->size());
            place = place.marginsAdded(frame);
            if (const QScreen *screen = main->screen()) {
                const QRect avail = screen->availableGeometry();
                if (place.right() > avail.right())
                    place.moveRight(avail.right());
                if (place.bottom() > avail.bottom())
                    place.moveBottom(avail.bottom());
                if (place.left() < avail.left())
                    place.moveLeft(avail.left());
                if (place.top() < avail.top())
                    place.moveTop(avail.top());
            }
            w->move(place.topLeft()); // a window's position is its frame's
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (command == HelpLayer::kContents)
        m_window->showContents();
    else
        m_window->showSearch();
    return success();
}
