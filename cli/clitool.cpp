// SPDX-License-Identifier: GPL-3.0-or-later
#include "clitool.h"

#include "appinfo.h"
#include "classdoc.h"
#include "paths.h"
#include "perexport.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

QString nativeAbsolute(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

Result<OpenedClass> openForCli(const QString &arg, const QString &listsDir, gamelists::ListCache &cache)
{
    const QString path = nativeAbsolute(arg);
    return classdoc::openClass(path, mdlQN::GetFileTitle(path), listsDir, QLocale(), &cache);
}

// Exports one class; false after reporting what stopped it.
bool exportOne(const QString &file, const QString &per, const QString &listsDir, gamelists::ListCache &cache,
               savefile::Flush flush, QTextStream &err)
{
    auto opened = openForCli(file, listsDir, cache);
    if (!opened) {
        err << opened.problem().compact() << Qt::endl;
        return false;
    }
    if (!opened->listProblems.isEmpty()) {
        for (const Problem &p : opened->listProblems)
            err << p.compact() << Qt::endl;
        return false;
    }
    const ExportSource src{opened->rec, opened->doc, opened->lists};
    const Status done = ExportPer(per, src, QDateTime::currentDateTime(), QLocale(), flush);
    if (!done) {
        const Problem &p = done.problem();
        for (const QString &line : p.reason.split(QLatin1Char('\n')))
            err << file << ": " << line << Qt::endl;
        return false;
    }
    return true;
}

// "export CLASS.qnf OUT.per", or "export --to FOLDER CLASS.qnf..." writing FOLDER/CLASS.per.
int exportCommand(const QStringList &files, const QString &toDir, const QString &listsDir, QTextStream &err)
{
    gamelists::ListCache cache;
    if (toDir.isEmpty())
        return exportOne(files[0], files[1], listsDir, cache, savefile::Flush::Now, err) ? cli::Ok : cli::BadInput;
    // Each file takes its place whole at once; the batch goes to the disk in one flush at
    // the end, rather than one for every file.
    int status = cli::Ok;
    const QDir to(toDir);
    for (const QString &file : files) {
        const QString per = to.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".per"));
        if (!exportOne(file, per, listsDir, cache, savefile::Flush::Later, err))
            status = cli::BadInput;
    }
    if (const Status flushed = savefile::flushFolder(toDir); !flushed) {
        err << flushed.problem().compact() << Qt::endl;
        status = cli::BadInput;
    }
    return status;
}

int checkCommand(const QStringList &files, const QString &listsDir, QTextStream &out)
{
    int status = cli::Ok;
    gamelists::ListCache cache;
    for (const QString &file : files) {
        auto opened = openForCli(file, listsDir, cache);
        auto report = [&](const QString &line) {
            out << line << Qt::endl;
            status = cli::BadInput;
        };
        if (!opened) {
            Problem p = opened.problem();
            p.file = file;
            report(p.compact());
            continue;
        }
        for (const Problem &p : opened->listProblems)
            report(p.compact());
        const ExportSource src{opened->rec, opened->doc, opened->lists};
        for (const QString &line : perexport::messages(perexport::problems(src)))
            report(file + QStringLiteral(": ") + line);
    }
    return status;
}

} // namespace

namespace cli {

int run(const QStringList &arguments, const QString &programDir, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Exports and checks Quorlan class files.\n\n"
        "Commands:\n"
        "  export CLASS.qnf OUT.per   write the personality file of a class\n"
        "  export --to FOLDER CLASS.qnf...\n"
        "                             write FOLDER/CLASS.per for each class\n"
        "  check CLASS.qnf...         report every problem of each class"));
    const QCommandLineOption lists(QStringLiteral("lists"),
                                   QStringLiteral("Folder of weap.dat, invnumcount.dat and invmaxval.dat (default: the program's folder)."),
                                   QStringLiteral("DIR"));
    parser.addOption(lists);
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("Export each class into this folder, as its name with \".per\"."),
                                QStringLiteral("FOLDER"));
    parser.addOption(to);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("export or check"));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The class files (and, for export, the personality file)."),
                                 QStringLiteral("files..."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    if (!parser.parse(arguments)) {
        err << parser.errorText() << Qt::endl;
        return Usage;
    }
    if (parser.isSet(help)) {
        out << parser.helpText();
        return Ok;
    }
    if (parser.isSet(version)) {
        out << "quorlan-cli " << appinfo::kVersionFull << Qt::endl;
        return Ok;
    }
    QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        err << "quorlan-cli: a command is needed: export or check (see --help)" << Qt::endl;
        return Usage;
    }
    const QString command = args.takeFirst();
    const QString listsDir = parser.isSet(lists) ? parser.value(lists) : programDir;
    if (command == QLatin1String("export")) {
        const QString toDir = parser.value(to);
        if (toDir.isEmpty() ? args.size() != 2 : args.isEmpty()) {
            err << "quorlan-cli: export takes a class file and a personality file, or --to FOLDER and class files"
                << Qt::endl;
            return Usage;
        }
        if (!toDir.isEmpty() && !QFileInfo(toDir).isDir()) {
            err << "quorlan-cli: " << toDir << " is not a folder" << Qt::endl;
            return BadInput;
        }
        return exportCommand(args, toDir, listsDir, err);
    }
    if (command == QLatin1String("check")) {
        if (args.isEmpty()) {
            err << "quorlan-cli: check takes one or more class files" << Qt::endl;
            return Usage;
        }
        return checkCommand(args, listsDir, out);
    }
    err << "quorlan-cli: unknown command \"" << command << "\" (see --help)" << Qt::endl;
    return Usage;
}

} // namespace cli
