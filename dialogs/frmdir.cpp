// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmdir.h"

#include "twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <qplatformdefs.h>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include <limits>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

constexpr int kDepthRole = Qt::UserRole + 1;

// Indents each folder, icon and all, by its depth below the root.
class DepthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        o.rect.adjust(index.data(kDepthRole).toInt() * 12, 0, 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
    }
};

} // namespace

QList<DriveList::Volume> DriveList::mountedVolumes()
{
    QList<Volume> out;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        Volume vol{v.rootPath(), v.displayName(), 0, v.fileSystemType()};
#ifdef Q_OS_UNIX
        QT_STATBUF st;
        if (QT_STAT(QFile::encodeName(v.rootPath()).constData(), &st) == 0)
            vol.device = quint64(st.st_dev);
#endif
        out << vol;
    }
    return out;
}

bool DriveList::holdsUserFiles(const Volume &volume)
{
    static const QSet<QByteArray> kernels{"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2",
                                          "securityfs", "debugfs", "tracefs", "pstore", "bpf", "mqueue",
                                          "hugetlbfs", "configfs", "fusectl", "binfmt_misc", "autofs",
                                          "efivarfs", "nsfs", "rpc_pipefs", "selinuxfs", "squashfs"};
    if (kernels.contains(volume.fileSystemType.toLower()))
        return false;
    const QString path = QDir::fromNativeSeparators(volume.rootPath);
    const auto under = [&path](const char *folder) {
        const QString f = QLatin1String(folder);
        return path == f || path.startsWith(f + QLatin1Char('/'));
    };
#ifdef Q_OS_WIN
    Q_UNUSED(under);
    return true;
#else
    if (under("/proc") || under("/sys") || under("/dev"))
        return false;
    return !under("/run") || under("/run/media");
#endif
}

QList<DriveList::Volume> DriveList::entries(QList<Volume> volumes)
{
    volumes.removeIf([](const Volume &v) { return !holdsUserFiles(v); });
    // Shortest path first, so that each device keeps its shortest mount.
    std::sort(volumes.begin(), volumes.end(), [](const Volume &a, const Volume &b) {
        return a.rootPath.size() != b.rootPath.size() ? a.rootPath.size() < b.rootPath.size()
                                                      : a.rootPath < b.rootPath;
    });
    QList<Volume> out;
    QSet<quint64> devices;
    bool root = false;
    for (const Volume &v : std::as_const(volumes)) {
        // A device of 0 is not known (Windows drives): each such volume is its own.
        if (v.device != 0 && devices.contains(v.device))
            continue;
        devices.insert(v.device);
        root |= QDir(v.rootPath).isRoot() && v.rootPath == QDir::rootPath();
        out << v;
    }
    if (!root)
        out << Volume{QDir::rootPath(), QString(), 0, QByteArray()};
    std::sort(out.begin(), out.end(), [](const Volume &a, const Volume &b) { return a.rootPath < b.rootPath; });
    return out;
}

DriveList::DriveList(QWidget *parent) : DriveList(mountedVolumes(), parent) {}

DriveList::DriveList(const QList<Volume> &volumes, QWidget *parent) : QComboBox(parent)
{
    for (const Volume &v : entries(volumes)) {
        const QString root = native(v.rootPath);
        addItem(v.name.isEmpty() || v.name == v.rootPath ? root : QStringLiteral("%1 [%2]").arg(root, v.name),
                root);
    }
    connect(this, &QComboBox::activated, this, [this](int i) { Q_EMIT drivePicked(itemData(i).toString()); });
}

void DriveList::showDriveOf(const QString &path)
{
    // The listed volume with the longest mount path that holds `path`.
    const QString full = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = QDir::cleanPath(QDir::fromNativeSeparators(itemData(i).toString()));
        const bool holds = full.compare(root, Qt::CaseInsensitive) == 0
                           || full.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'),
                                              Qt::CaseInsensitive);
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0)
        setCurrentIndex(best);
}

QString DriveList::drive() const
{
    return currentData().toString();
}

DirList::DirList(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new DepthDelegate(this));
    setPath(QDir::currentPath());
    connect(this, &QListWidget::itemActivated, this, &DirList::openItem);
}

void DirList::setPath(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return;
    const QString full = native(QDir::cleanPath(info.absoluteFilePath()));
    if (full == m_path)
        return;
    m_path = full;
    fill();
    Q_EMIT pathChanged(m_path);
}

void DirList::fill()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain of folders from the root down to the current one.
    QStringList chain;
    QDir d(QDir::fromNativeSeparators(m_path));
    for (;;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString &p : chain) {
        const QString name = QDir(p).isRoot() ? native(p) : QFileInfo(p).fileName();
        auto *item = new QListWidgetItem(open, name, this);
        item->setData(Qt::UserRole, native(p));
        item->setData(kDepthRole, depth);
        ++depth;
    }
    setCurrentRow(count() - 1);
    const QStringList subs = QDir(QDir::fromNativeSeparators(m_path))
                                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &s : subs) {
        auto *item = new QListWidgetItem(closed, s, this);
        item->setData(Qt::UserRole, native(QDir(QDir::fromNativeSeparators(m_path)).filePath(s)));
        item->setData(kDepthRole, depth);
    }
}

void DirList::openItem(QListWidgetItem *item)
{
    if (item)
        setPath(item->data(Qt::UserRole).toString());
}

void DirList::keyPressEvent(QKeyEvent *e)
{
    // Enter opens the highlighted folder and is not passed on to the dialog's default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        openItem(currentItem());
        return;
    }
    QListWidget::keyPressEvent(e);
}

frmDir::frmDir(const std::array<QLineEdit *, 3> &fields, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_fields(fields)
{
    setObjectName(QStringLiteral("frmDir"));
    setWindowTitle(QStringLiteral("Choose Directory"));
    setFixedSize(twips::px(4680), twips::px(3195));

    Drive1 = new DriveList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setAccessibleName(QStringLiteral("Drive"));
    twips::place(Drive1, 120, 120, 4455, 315);
    txtDir = new QLineEdit(this);
    txtDir->setMaxLength(std::numeric_limits<int>::max());
    txtDir->setObjectName(QStringLiteral("txtDir"));
    txtDir->setAccessibleName(QStringLiteral("Directory"));
    twips::place(txtDir, 120, 480, 4455, 285);
    Dir1 = new DirList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setAccessibleName(QStringLiteral("Folders"));
    twips::place(Dir1, 120, 840, 4455, 1890);
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    twips::place(cmdOk, 2280, 2760, 1095, 375);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    twips::place(cmdCancel, 3480, 2760, 1095, 375);

    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, txtDir);
    setTabOrder(txtDir, cmdOk);
    setTabOrder(cmdOk, cmdCancel);

    Drive1->showDriveOf(Dir1->path());
    connect(Drive1, &DriveList::drivePicked, Dir1, &DirList::setPath);
    connect(Dir1, &DirList::pathChanged, this, [this](const QString &p) {
        txtDir->setText(p);
        Drive1->showDriveOf(p);
    });
    // The folder highlighted is the one picked: the field shows it at once, and Ok takes it.
    connect(Dir1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            txtDir->setText(item->data(Qt::UserRole).toString());
    });
    // The keyboard starts in the folders, not on the drives, whose arrow keys switch the
    // drive at once.
    Dir1->setFocus();
    connect(cmdOk, &QPushButton::clicked, this, &frmDir::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (QScreen *s = parent ? parent->screen() : QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmDir::SetDir(int index)
{
    m_index = index;
    txtDir->setText(m_fields[size_t(index)]->text());
    Dir1->setPath(txtDir->text());
}

void frmDir::cmdOk_Click()
{
    m_fields[size_t(m_index)]->setText(txtDir->text());
    accept();
}
