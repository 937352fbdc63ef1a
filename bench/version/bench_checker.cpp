// SPDX-License-Identifier: GPL-3.0-or-later
// The checker's window with many names, against the same window built bare,
// and its read of the package database, against reading the same files.
//
// Figures (each the median of several runs, all in one process):
// - the checker's dialog over a files.dat of 1,000 names that are nowhere, from
//   its construction until it is shown, against a bare dialog with a list of
//   the same 1,000 rows and discs (the cost no lookup can save);
// - the same for 1,000 real shared libraries of the system's own folders,
//   each owner looked up in the system's package database;
// - a read of the whole package database for a file no package owns, on this
//   system and on a made-up database of 4,000 packages with 250 files each,
//   against reading the same list files into memory.
//
// Each figure is one line, tab-separated, for tables:
//   figure <TAB> name <TAB> value (s) <TAB> floor (s) <TAB> ratio <TAB> goal
// Usage: bench_checker [runs]   (default 7; QT_QPA_PLATFORM=offscreen unless set)
#include "packagedb.h"
#include "versiondialog.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Silent : Messages {
    void show(QWidget *, QMessageBox::Icon, const QString &text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double seconds(const std::function<void()> &f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) * 1e-9;
}

double medianSeconds(int runs, const std::function<void()> &f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(seconds(f));
    return median(times);
}

void figure(const char *name, double value, double floor, const char *goal)
{
    std::printf("figure\t%s\t%.4f\t%.4f\t%.2f\t%s\n", name, value, floor, floor > 0 ? value / floor : 0.0, goal);
    std::fflush(stdout);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void showAndWait(QWidget &w)
{
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        std::fprintf(stderr, "the window was not shown\n");
}

// The checker's dialog over folder/files.dat, until it is shown.
double checkerWindow(const QString &folder, const QString &database)
{
    Silent silent;
    return seconds([&] {
        VersionDialog::Setup setup{folder, &silent};
        setup.packageDatabase = database;
        VersionDialog dialog(setup);
        showAndWait(dialog);
    });
}

// The same rows and discs in a bare dialog, with no lookup at all.
double bareWindow(const QStringList &names)
{
    return seconds([&] {
        QDialog dialog;
        dialog.resize(363, 205);
        auto *list = new QTreeWidget(&dialog);
        list->setGeometry(3, 5, 356, 166);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setHeaderLabels({QStringLiteral("FileName"), QStringLiteral("FileVersion"), QStringLiteral("NeedVersion")});
        QPixmap disc(14, 14);
        disc.fill(Qt::transparent);
        {
            QPainter p(&disc);
            p.setBrush(Qt::red);
            p.drawEllipse(1, 1, 12, 12);
        }
        const QIcon icon(disc);
        for (const QString &name : names) {
            auto *item = new QTreeWidgetItem(list, {name, QStringLiteral("-"), QStringLiteral("1.0")});
            item->setIcon(0, icon);
            for (int c = 0; c < 3; ++c)
                item->setToolTip(c, item->text(c));
        }
        showAndWait(dialog);
    });
}

// Up to n shared libraries in the system's library folders, by name.
QStringList systemLibraries(int n)
{
    QStringList names;
    for (const char *folder : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"}) {
        QDirIterator it(QString::fromLatin1(folder), {QStringLiteral("*.so.*")}, QDir::Files);
        while (it.hasNext() && names.size() < n)
            names.append(QFileInfo(it.next()).fileName());
    }
    names.sort();
    return names;
}

double readListsRaw(const QString &database)
{
    return seconds([&] {
        qint64 total = 0;
        QDirIterator it(database + QStringLiteral("/info"), {QStringLiteral("*.list")}, QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                total += f.readAll().size();
        }
        QFile status(database + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly))
            total += status.readAll().size();
        if (total < 0)
            std::fprintf(stderr, "impossible\n");
    });
}

double readDatabaseWhole(const QString &database)
{
    const std::vector<QStringList> files{{QStringLiteral("/nowhere/libnobody.so.1")}};
    return seconds([&] {
        if (packagedb::ownerVersions(database, files).front())
            std::fprintf(stderr, "an owner for a file no package owns\n");
    });
}

// 4,000 packages of 250 files each, paths as long as real ones.
bool makeBigDatabase(const QString &folder)
{
    if (!QDir().mkpath(folder + QStringLiteral("/info")))
        return false;
    QByteArray status;
    for (int p = 0; p < 4000; ++p) {
        const QByteArray name = "package" + QByteArray::number(p);
        QByteArray list = "/.\n/usr\n/usr/share\n/usr/share/doc\n";
        for (int f = 0; f < 250; ++f)
            list += "/usr/share/" + name + "/some/longer/folder/names/file-" + QByteArray::number(f) + ".data\n";
        if (!writeFile(folder + QStringLiteral("/info/") + QString::fromLatin1(name) + QStringLiteral(":amd64.list"), list))
            return false;
        status += "Package: " + name + "\nStatus: install ok installed\nArchitecture: amd64\nVersion: 1.0-1\n"
                  "Description: one of many\n more text\n\n";
    }
    return writeFile(folder + QStringLiteral("/status"), status);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString systemDb = packagedb::systemFolder();

    std::printf("# bench_checker: %d runs each; median seconds\n", runs);
    std::printf("# figure\tname\tvalue (s)\tfloor (s)\tratio\tgoal\n");

    // 1,000 names that are nowhere.
    const QString missingFolder = dir.filePath(QStringLiteral("missing"));
    QDir().mkpath(missingFolder);
    QStringList missing;
    QByteArray lines;
    for (int i = 0; i < 1000; ++i) {
        missing.append(QStringLiteral("libmissing%1.so.1").arg(i));
        lines += QFile::encodeName(missing.back()) + "\t1.0\r\n";
    }
    writeFile(missingFolder + QStringLiteral("/files.dat"), lines);
    std::vector<double> checker, bare;
    for (int r = 0; r < runs; ++r) {
        checker.push_back(checkerWindow(missingFolder, systemDb));
        bare.push_back(bareWindow(missing));
    }
    const double missingValue = median(checker);
    figure("window, 1000 names not found", missingValue, median(bare), "value < 0.5 s");

    // 1,000 real libraries, their owners from the package database.
    const QStringList libraries = systemLibraries(1000);
    if (!libraries.isEmpty()) {
        const QString foundFolder = dir.filePath(QStringLiteral("found"));
        QDir().mkpath(foundFolder);
        QByteArray found;
        for (const QString &name : libraries)
            found += QFile::encodeName(name) + "\t1.0\r\n";
        writeFile(foundFolder + QStringLiteral("/files.dat"), found);
        checker.clear();
        bare.clear();
        for (int r = 0; r < runs; ++r) {
            checker.push_back(checkerWindow(foundFolder, systemDb));
            bare.push_back(bareWindow(libraries));
        }
        const QByteArray name = "window, " + QByteArray::number(libraries.size()) + " system libraries found";
        figure(name.constData(), median(checker), median(bare), "value < 0.5 s");
    }

    // The whole package database, for a file no package owns.
    if (QFileInfo(systemDb + QStringLiteral("/info")).isDir()) {
        const double whole = medianSeconds(runs, [&] { readDatabaseWhole(systemDb); });
        const double raw = medianSeconds(runs, [&] { readListsRaw(systemDb); });
        figure("package database read whole, this system", whole, raw, "value < 0.25 s");
    }
    const QString big = dir.filePath(QStringLiteral("bigdb"));
    if (makeBigDatabase(big)) {
        readListsRaw(big); // into the cache, as a real database is
        const double whole = medianSeconds(runs, [&] { readDatabaseWhole(big); });
        const double raw = medianSeconds(runs, [&] { readListsRaw(big); });
        figure("package database read whole, 4000 packages x 250 files", whole, raw, "value < 0.25 s");
    }
    return missingValue < 0.5 ? 0 : 2;
}
