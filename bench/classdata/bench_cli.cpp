// SPDX-License-Identifier: GPL-3.0-or-later
// Batch work of quorlan-cli: "check" over many class files and "export" of each, in one
// process, against reading the same bytes with cat; then "import" of the personality files
// written, against that check. Usage: bench_cli [files]
#include "classfile.h"
#include "clitool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

ClassRecord sample(int i)
{
    ClassRecord r;
    r.txtClsName = QStringLiteral("Class %1").arg(i);
    r.txtClsVers = QString::number(i % 7);
    r.txtClsDesc[0] = QStringLiteral("A class of the batch, number %1.").arg(i);
    r.cmbDefWeap = i % 10;
    for (int k = 0; k < ClassRecord::kItems; ++k) {
        r.cmbItem[k] = (i + k) % 19;
        r.txtNum[k] = QString::number((i * 7 + k) % 200);
    }
    r.txtParam22 = QStringLiteral("1.5");
    r.txtParam30 = QString::number(i % 5);
    r.cmbParam38 = i % 10;
    for (int k = 0; k < ClassRecord::kMaxValues; ++k) {
        r.cmbInv[k] = k;
        r.txtMaxVal[k] = QString::number(100 + k);
    }
    for (int k = 0; k < ClassRecord::kForcePowers; ++k)
        r.cmbFPVal[k] = (i + k) % 5;
    return r;
}

double catSeconds(const QStringList &files)
{
    QElapsedTimer t;
    t.start();
    for (qsizetype at = 0; at < files.size(); at += 2000) {
        QProcess cat;
        cat.setStandardOutputFile(QProcess::nullDevice());
        cat.start(QStringLiteral("cat"), files.mid(at, 2000));
        cat.waitForFinished(-1);
    }
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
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
    const QString lists = QStringLiteral(QUORLAN_DATA_DIR);
    QString sink;
    QTextStream out(&sink), err(&sink);

    const double cat = catSeconds(files);
    QElapsedTimer t;
    t.start();
    const int checked = cli::run(QStringList{"quorlan-cli", "check", "--lists", lists} + files, lists, out, err);
    const double check = t.nsecsElapsed() / 1e9;
    const QString outDir = dir.filePath(QStringLiteral("per"));
    QDir().mkpath(outDir);
    t.restart();
    const int exported = cli::run(QStringList{"quorlan-cli", "export", "--lists", lists, "--to", outDir} + files,
                                  lists, out, err);
    const double exp = t.nsecsElapsed() / 1e9;
    const double catAgain = catSeconds(files);
    const double floor = std::min(cat, catAgain);

    // The floor of writing: the same personality files written plainly, without a
    // temporary file, a rename or a flush to the disk.
    QList<QByteArray> pers;
    for (const QString &f : files) {
        QFile in(outDir + "/" + QFileInfo(f).completeBaseName() + ".per");
        in.open(QIODevice::ReadOnly);
        pers << in.readAll();
    }
    const QString plainDir = dir.filePath(QStringLiteral("plain"));
    QDir().mkpath(plainDir);
    t.restart();
    for (qsizetype i = 0; i < pers.size(); ++i) {
        QFile o(plainDir + QStringLiteral("/p%1.per").arg(i));
        o.open(QIODevice::WriteOnly);
        o.write(pers[i]);
    }
    const double write = t.nsecsElapsed() / 1e9;
    std::printf("%d class files: cat %.3f s | check %.3f s (x%.2f of cat) | export %.3f s (x%.2f of cat; "
                "x%.2f of cat plus writing the same files plainly, %.3f s)%s\n",
                count, floor, check, check / floor, exp, exp / floor, exp / (floor + write), write,
                checked == 0 && exported == 0 ? "" : " | SOME FAILED");

    // Importing the personality files just written, against checking the class files:
    // the goal is at most three times the check.
    QStringList perFiles;
    for (const QString &f : files)
        perFiles << outDir + "/" + QFileInfo(f).completeBaseName() + ".per";
    const QString backDir = dir.filePath(QStringLiteral("back"));
    QDir().mkpath(backDir);
    t.restart();
    const int imported = cli::run(QStringList{"quorlan-cli", "import", "--lists", lists, "--to", backDir} + perFiles,
                                  lists, out, err);
    const double imp = t.nsecsElapsed() / 1e9;
    t.restart();
    const int checkedPer = cli::run(QStringList{"quorlan-cli", "check", "--lists", lists} + perFiles, lists, out, err);
    const double checkPer = t.nsecsElapsed() / 1e9;
    std::printf("%d personality files: import %.3f s (x%.2f of the check of as many class files; goal x3) | "
                "check %.3f s%s\n",
                count, imp, imp / check, checkPer, imported == 0 && checkedPer == 0 ? "" : " | SOME FAILED");
    if (imported || checkedPer)
        std::fprintf(stderr, "%s\n", qPrintable(sink.left(2000)));
    return checked | exported | imported | checkedPer;
}
