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

Result<OpenedClass> openForCli(const QString &arg, const QString &listsDir)
{
    const QString path = nativeAbsolute(arg);
    return classdoc::openClass(path, mdlQN::GetFileTitle(path), listsDir);
}

int exportCommand(const QStringList &files, const QString &listsDir, QTextStream &err)
{
    auto opened = openForCli(files[0], listsDir);
    if (!opened) {
        err << opened.problem().compact() << Qt::endl;
        return cli::BadInput;
    }
    if (!opened->listProblems.isEmpty()) {
        for (const Problem &p : opened->listProblems)
            err << p.compact() << Qt::endl;
        return cli::BadInput;
    }
    const ExportSource src{opened->rec, opened->doc, opened->lists};
    const Status done = ExportPer(files[1], src, QDateTime::currentDateTime());
    if (!done) {
        const Problem &p = done.problem();
        for (const QString &line : p.reason.split(QLatin1Char('\n')))
            err << files[0] << ": " << line << Qt::endl;
        return cli::BadInput;
    }
    return cli::Ok;
}

int checkCommand(const QStringList &files, const QString &listsDir, QTextStream &out)
{
    int status = cli::Ok;
    for (const QString &file : files) {
        auto opened = openForCli(file, listsDir);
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
        for (const QString &line : perexport::problems(src))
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
        "  check CLASS.qnf...         report every problem of each class"));
    const QCommandLineOption lists(QStringLiteral("lists"),
                                   QStringLiteral("Folder of weap.dat, invnumcount.dat and invmaxval.dat (default: the program's folder)."),
                                   QStringLiteral("DIR"));
    parser.addOption(lists);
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
        if (args.size() != 2) {
            err << "quorlan-cli: export takes a class file and a personality file" << Qt::endl;
            return Usage;
        }
        return exportCommand(args, listsDir, err);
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
