// SPDX-License-Identifier: GPL-3.0-or-later
#include "versiondialog.h"

#include "checkerlook.h"
#include "dialogunits.h"
#include "discs.h"
#include "filesdat.h"
#include "foundversion.h"
#include "fractal.h"
#include "versioncompare.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int kColumnWidths[] = {150, 75, 75};

// What a row's disc says, in words, for those who cannot see it.
QString stateText(const FoundVersion &found, bool satisfied)
{
    if (satisfied)
        return QStringLiteral("satisfied");
    if (found.hasVersion && found.found != QLatin1String("?"))
        return QStringLiteral("older than needed");
    if (found.fileFound)
        return QStringLiteral("no version");
    return QStringLiteral("not found");
}

// A tooltip that shows text from files.dat or the disk as it is: escaped, so
// that no name or version is taken for markup, with its blanks kept.
QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return QString();
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

VersionDialog::VersionDialog(Setup setup, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("VersionDialog"));
    setWindowTitle(QStringLiteral("Version Checker"));
    setWindowIcon(discs::programIcon());
    setFont(checkerlook::font());
    const DialogUnits du(font());
    setFixedSize(du.size(242, 126));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("List2"));
    m_list->setAccessibleName(QStringLiteral("Files"));
    m_list->setGeometry(du.rect(2, 3, 237, 102));
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_list->setIconSize(QSize(discs::kDiscSize, discs::kDiscSize));
    m_list->setAllColumnsShowFocus(true);
    // The selection stays shown when the list loses the focus.
    QPalette palette = m_list->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_list->setPalette(palette);

    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("cmdDone"));
    m_done->setGeometry(du.rect(189, 109, 50, 14));
    m_done->setDefault(true);
    m_done->setAutoDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::reject);

    m_fractalButton = new QPushButton(this);
    m_fractalButton->setObjectName(QStringLiteral("cmdFractal"));
    m_fractalButton->setAccessibleName(QStringLiteral("Render a fractal"));
    m_fractalButton->setToolTip(QStringLiteral("Render a Mandelbrot fractal and time it"));
    m_fractalButton->setGeometry(du.rect(2, 114, 11, 9));
    m_fractalButton->setFlat(true);
    // A flat button shows a thin frame and nothing else.
    m_fractalButton->setStyleSheet(QStringLiteral(
        "QPushButton#cmdFractal { border: 1px solid palette(shadow); background: palette(button); }"
        "QPushButton#cmdFractal:pressed { background: palette(mid); }"));
    m_fractalButton->setFocusPolicy(Qt::NoFocus);
    m_fractalButton->setAutoDefault(false);
    connect(m_fractalButton, &QPushButton::clicked, this, &VersionDialog::cmdFractal_Click);

    m_list->setHeaderLabels({QStringLiteral("FileName"), QStringLiteral("FileVersion"), QStringLiteral("NeedVersion")});
    QHeaderView *header = m_list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < 3; ++c)
        m_list->setColumnWidth(c, kColumnWidths[c]);

    fillList();
    // The given widths are the least: a column whose texts are wider (a version such as
    // "10.0.18362.1350" in Windows' font) takes their width, so that each shows whole.
    for (int c = 0; c < 3; ++c) {
        m_list->resizeColumnToContents(c);
        m_list->setColumnWidth(c, std::max(kColumnWidths[c], m_list->columnWidth(c)));
    }
    m_done->setFocus();
}

void VersionDialog::fillList()
{
    filesdat::Reading reading = filesdat::read(m_setup.programFolder);
    if (!reading.error.isEmpty() && m_setup.messages)
        m_setup.messages->show(this, QMessageBox::Warning, reading.error);

    QStringList names;
    for (const VersionEntry &entry : reading.entries)
        names.append(entry.name);
    VersionLookup lookup(librarysearch::currentPlaces(m_setup.programFolder), m_setup.packageDatabase);
    const std::vector<FoundVersion> versions = lookup.ReadFoundVersions(names);
    for (std::size_t i = 0; i < reading.entries.size(); ++i) {
        VersionEntry &entry = reading.entries[i];
        const FoundVersion &found = versions[i];
        entry.found = found.found;
        const bool satisfied = found.hasVersion && VersionSatisfied(entry.needed, entry.found);
        auto *item = new QTreeWidgetItem(m_list, {entry.name, entry.found, entry.needed});
        item->setData(FileNameColumn, Qt::UserRole, satisfied);
        // A screen reader names the row with its state; each cell describes it.
        const QString state = stateText(found, satisfied);
        item->setData(FileNameColumn, Qt::AccessibleTextRole, entry.name + QStringLiteral(", ") + state);
        for (int c = FileNameColumn; c <= NeedVersionColumn; ++c) {
            item->setData(c, Qt::AccessibleDescriptionRole, state);
            // Each cell shows its whole text also when pointed at.
            item->setToolTip(c, plainToolTip(item->text(c)));
        }
    }
    reading.entries.clear();
    paintDiscs();
}

void VersionDialog::paintDiscs()
{
    const QIcon images[] = {discs::discIcon(false), discs::discIcon(true)};
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_list->topLevelItem(row);
        const bool satisfied = item->data(FileNameColumn, Qt::UserRole).toBool();
        item->setIcon(FileNameColumn, images[satisfied ? SatisfiedImage : NotSatisfiedImage]);
    }
}

void VersionDialog::cmdFractal_Click()
{
    m_list->hide();
    QElapsedTimer timer;
    timer.start();
    const fractal::Picture picture = fractal::render(width(), height());
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int i = 0; i < picture.height; ++i) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(i));
        for (int j = 0; j < picture.width; ++j) {
            const int g = fractal::grey(picture.at(j, i));
            line[j] = qRgb(g, g, g);
        }
    }
    m_fractal = image;
    repaint();
    const double seconds = double(timer.elapsed()) / 1000.0;

    if (m_setup.messages)
        m_setup.messages->show(this, QMessageBox::Information,
                            QString::asprintf("It took %.2f seconds to render that Mandelbrot fractal with %d max iterations!",
                                              seconds, fractal::kMaxIterations));
    m_fractal = QImage();
    m_list->show();
    update();
}

void VersionDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (!m_fractal.isNull()) {
        QPainter painter(this);
        painter.drawImage(0, 0, m_fractal);
    }
}
