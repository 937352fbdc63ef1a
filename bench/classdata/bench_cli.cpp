// SPDX-License-Identifier: GPL-3.0-or-later
// Batch work of quorlan-cli, each run a whole process, against the floor of the same work:
//   - check of many class files against cat of them;
//   - export of each against cat of them plus, for each personality file, a temporary file,
//     one write and a rename;
//   - import of the personality files written against that export;
//   - check of a 1 GiB sparse personality file: its time and its peak memory.
// Each figure is the median of several runs, the two sides taken in turn.
// Usage: bench_cli [class files] [runs]
#include "benchrow.h"
#include "classfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

ClassRecord sample(int i)
{
    ClassRecord r;
    r.txtClsName = QStringLiteral("Class %1").arg(i);
    r.txtClsVers = QString::number(i % 7);
    r.txtClsDesc[0] = QStringLiteral("A class of the batch, number %1.").arg(i);
    r.cmbDefWeap = i % 10;
    for (int k = 0; k < ClassRecord::kItems; ++k) {
        r.cmbItem[size_t(k)] = (i + k) % 19;
        r.txtNum[size_t(k)] = QString::number((i * 7 + k) % 200);
    }
    r.txtParam22 = QStringLiteral("1.5");
    r.txtParam30 = QString::number(i % 5);
    r.cmbParam38 = i % 10;
    for (int k = 0; k < ClassRecord::kMaxValues; ++k) {
        r.cmbInv[size_t(k)] = k;
        r.txtMaxVal[size_t(k)] = QString::number(100 + k);
    }
    for (int k = 0; k < ClassRecord::kForcePowers; ++k)
        r.cmbFPVal[size_t(k)] = (i + k) % 5;
    return r;
}

struct Run {
    double seconds = 0;
    double peakMb = 0;
    int status = -1;
};

// One process to its end, its output thrown away: wall time, peak memory, exit status.
Run runProcess(const QStringList &args)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run out;
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return out;
    int status = 0;
    struct rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    out.seconds = double(t.nsecsElapsed()) / 1e9;
    out.peakMb = double(ru.ru_maxrss) / 1024.0;
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    posix_spawn_file_actions_destroy(&actions);
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each personality file as the floor writes it: a fresh temporary file, one write, a rename.
double writeFloor(const QString &folder, const QList<QByteArray> &files)
{
    QElapsedTimer t;
    t.start();
    const QByteArray dir = QFile::encodeName(folder);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QByteArray tmp = dir + "/.floor-" + QByteArray::number(i) + ".tmp";
        const QByteArray name = dir + "/p" + QByteArray::number(i) + ".per";
        const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, files[i].constData(), size_t(files[i].size())) != files[i].size())
            return -1;
        ::close(fd);
        ::rename(tmp.constData(), name.constData());
    }
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    QStringList files;
    DocState doc;
    doc.dtCreated = doc.dtMod = QDateTime(QDate(2026, 12, 1), QTime(12, 0));
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("c%1.qnf").arg(i));
        if (!mdlSaveQNF::saveClassFile(path, sample(i), doc))
            return 2;
        files << path;
    }
    // QUORLAN_BENCH_CLI names another build of the program to measure (an older one).
    const QString cli = qEnvironmentVariableIsSet("QUORLAN_BENCH_CLI") ? qEnvironmentVariable("QUORLAN_BENCH_CLI")
                                                                        : QStringLiteral(QUORLAN_CLI_PROGRAM);
    const QString lists = QStringLiteral(QUORLAN_DATA_DIR);
    const QString outDir = dir.filePath(QStringLiteral("per"));
    const QString backDir = dir.filePath(QStringLiteral("back"));
    const QString floorDir = dir.filePath(QStringLiteral("floor"));
    for (const QString &d : {outDir, backDir})
        QDir().mkpath(d);
    QStringList perFiles;
    for (const QString &f : files)
        perFiles << outDir + QLatin1Char('/') + QFileInfo(f).completeBaseName() + QStringLiteral(".per");

    const QStringList cat = QStringList{QStringLiteral("cat")} + files;
    const QStringList check = QStringList{cli, QStringLiteral("check"), QStringLiteral("--lists"), lists} + files;
    const QStringList exportAll =
        QStringList{cli, QStringLiteral("export"), QStringLiteral("--lists"), lists, QStringLiteral("--to"), outDir}
        + files;
    const QStringList importAll =
        QStringList{cli, QStringLiteral("import"), QStringLiteral("--lists"), lists, QStringLiteral("--to"), backDir}
        + perFiles;

    bool failed = false;
    auto timed = [&](const QStringList &args) {
        const Run r = runProcess(args);
        if (r.status != 0) {
            std::fprintf(stderr, "%s %s ended with %d\n", qPrintable(args[0]), qPrintable(args.value(1)), r.status);
            failed = true;
        }
        return r.seconds;
    };
    timed(cat); // warm-up: the files in the page cache
    timed(check);
    timed(exportAll);
    QList<QByteArray> perBytes;
    for (const QString &p : perFiles) {
        QFile in(p);
        in.open(QIODevice::ReadOnly);
        perBytes << in.readAll();
    }
    // Every run writes into empty folders: a file renamed over an existing one costs more
    // on some file systems (ext4 flushes the old file's data first), for the floor as well.
    const QString runOut = dir.filePath(QStringLiteral("run-per")), runBack = dir.filePath(QStringLiteral("run-back"));
    QStringList exportRun = exportAll, importRun = importAll;
    exportRun[5] = runOut;
    importRun[5] = runBack;
    std::vector<double> tCat, tCheck, tExport, tWrite, tImport;
    for (int i = 0; i < runs; ++i) {
        for (const QString &d : {runOut, runBack, floorDir}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        ::sync();
        tCat.push_back(timed(cat));
        tCheck.push_back(timed(check));
        tExport.push_back(timed(exportRun));
        tWrite.push_back(writeFloor(floorDir, perBytes));
        tImport.push_back(timed(importRun));
    }
    const double mCat = median(tCat), mCheck = median(tCheck), mExport = median(tExport),
                 mWrite = median(tWrite), mImport = median(tImport);
    std::printf("%d class files, median of %d runs, each a whole process\n", count, runs);
    std::printf("  cat of the class files                   %8.3f s\n", mCat);
    std::printf("  check                                    %8.3f s   x%.2f of cat (goal x1.3)\n", mCheck,
                mCheck / mCat);
    std::printf("  cat + temporary file, write, rename each %8.3f s\n", mCat + mWrite);
    std::printf("  export                                   %8.3f s   x%.2f of that (goal x1.3)\n", mExport,
                mExport / (mCat + mWrite));
    std::printf("  import of the personality files          %8.3f s   x%.2f of the export (goal x1.3)\n", mImport,
                mImport / mExport);
    bench::row("batch check, 10,000 class files", mCheck, mCat, "x1.3", "s");
    bench::row("batch export, 10,000 class files", mExport, mCat + mWrite, "x1.3", "s");
    bench::row("batch import, 10,000 personality files", mImport, mExport, "x1.3", "s");

    // A personality file of 1 GiB that holds nothing: sparse, so it takes no room.
    const QString sparse = dir.filePath(QStringLiteral("sparse.per"));
    {
        QFile f(sparse);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(1) << 30))
            return 2;
    }
    std::vector<double> tSparse, mSparse;
    for (int i = 0; i < runs; ++i) {
        const Run r = runProcess({cli, QStringLiteral("check"), QStringLiteral("--lists"), lists, sparse});
        if (r.status != 1) { // refused: a bad input, not a crash
            std::fprintf(stderr, "check of the sparse file ended with %d\n", r.status);
            failed = true;
        }
        tSparse.push_back(r.seconds);
        mSparse.push_back(r.peakMb);
    }
    std::printf("check of a 1 GiB sparse personality file: %.3f s, peak %.1f MB (goals < 1 s, < 50 MB)\n",
                median(tSparse), median(mSparse));
    bench::row("check of a 1 GiB sparse .per, time", median(tSparse), -1, "<=1", "s");
    bench::row("check of a 1 GiB sparse .per, peak memory", median(mSparse), -1, "<=50", "MB");
    return failed ? 1 : 0;
}
