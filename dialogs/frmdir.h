// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QListWidget>

#include <array>

class QLineEdit;
class QPushButton;

// The drives of the machine: on Windows its drive letters, elsewhere its mounted volumes.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    // One mounted volume: where it is mounted, its label, and the device it lies on (two
    // mounts of one device, as bind mounts are, have the same).
    struct Volume {
        QString rootPath, name;
        quint64 device = 0;
        QByteArray fileSystemType; // "ext4", "tmpfs", "proc"; empty where not known
    };
    // The machine's ready volumes.
    static QList<Volume> mountedVolumes();
    // Whether a volume can hold the user's files: not one of the kernel's own file systems
    // (proc, sysfs, cgroup and the like), nor anything the system mounts under /proc, /sys,
    // /dev or /run (removable drives under /run/media excepted).
    static bool holdsUserFiles(const Volume &volume);
    // The entries to list: the volumes that hold user files, each device once, at its
    // shortest mount path; and the root of the file system always, even where it is not in
    // the mount table (a chroot).
    static QList<Volume> entries(QList<Volume> volumes);

    explicit DriveList(QWidget *parent = nullptr);
    DriveList(const QList<Volume> &volumes, QWidget *parent = nullptr);
    // Selects the drive that holds `path` without raising drivePicked.
    void showDriveOf(const QString &path);
    QString drive() const;

Q_SIGNALS:
    void drivePicked(const QString &rootPath);
};

// The folders of the current path: its parents from the root down to it (open), then the
// folders inside it. Opening one (double-click or Enter) makes it the current path.
class DirList : public QListWidget {
    Q_OBJECT
public:
    explicit DirList(QWidget *parent = nullptr);
    QString path() const { return m_path; }
    // Moves to `path` when it is a folder; pathChanged follows when that changes the path.
    // A path that is not a folder changes nothing.
    void setPath(const QString &path);

Q_SIGNALS:
    void pathChanged(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void fill();
    void openItem(QListWidgetItem *item);
    QString m_path;
};

// The directory chooser: picks a folder for one of the option dialog's three directory
// fields, and writes it back into that field on Ok.
class frmDir : public QDialog {
    Q_OBJECT
public:
    // The option dialog's fields: open, save and extraction directory.
    frmDir(const std::array<QLineEdit *, 3> &fields, QWidget *parent = nullptr);

    // Shows the directory of field `index` (0 open, 1 save, 2 extraction).
    void SetDir(int index);

    DriveList *Drive1 = nullptr;
    DirList *Dir1 = nullptr;
    QLineEdit *txtDir = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

private:
    void cmdOk_Click();

    std::array<QLineEdit *, 3> m_fields;
    int m_index = 0;
};
