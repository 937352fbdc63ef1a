// SPDX-License-Identifier: GPL-3.0-or-later
#include "clitool.h"

#include "appinfo.h"
#include "classdoc.h"
#include "fields.h"
#include "paths.h"
#include "perexport.h"
#include "perimport.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <functional>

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

// One input to its output; false after reporting what went wrong.
using OneFile = std::function<bool(const QString &in, const QString &out, savefile::Flush flush)>;

// "IN OUT", or "--to FOLDER IN..." writing FOLDER/IN with its suffix changed. Each file of
// a batch takes its place whole at once; the batch goes to the disk in one flush at the
// end, rather than one for every file.
int inOrBatch(const QStringList &files, const QString &toDir, const QString &suffix, const OneFile &one,
              QTextStream &err)
{
    if (toDir.isEmpty())
        return one(files[0], files[1], savefile::Flush::Now) ? cli::Ok : cli::BadInput;
    int status = cli::Ok;
    const QDir to(toDir);
    for (const QString &file : files)
        if (!one(file, to.filePath(QFileInfo(file).completeBaseName() + suffix), savefile::Flush::Later))
            status = cli::BadInput;
    if (const Status flushed = savefile::flushFolder(toDir); !flushed) {
        err << flushed.problem().compact() << Qt::endl;
        status = cli::BadInput;
    }
    return status;
}

// "export CLASS.qnf OUT.per", or "export --to FOLDER CLASS.qnf..." writing FOLDER/CLASS.per.
int exportCommand(const QStringList &files, const QString &toDir, const QString &listsDir, QTextStream &err)
{
    gamelists::ListCache cache;
    return inOrBatch(files, toDir, QStringLiteral(".per"),
                     [&](const QString &in, const QString &out, savefile::Flush flush) {
                         return exportOne(in, out, listsDir, cache, flush, err);
                     },
                     err);
}

// The class file of one personality file. What could not be taken over is reported and
// the class is written with the rest (as the editor opens it with the rest); a file that
// cannot be read, or lists that fail, write nothing. False after reporting anything.
bool importOne(const QString &per, const QString &qnf, const QString &listsDir, gamelists::ListCache &cache,
               savefile::Flush flush, QTextStream &err)
{
    const QString in = nativeAbsolute(per), out = nativeAbsolute(qnf);
    const QFileInfo target(out);
    if (target.exists() && target.canonicalFilePath() == QFileInfo(in).canonicalFilePath()) {
        err << "quorlan-cli: " << qnf << " is the personality file itself" << Qt::endl;
        return false;
    }
    auto opened = classdoc::importClass(in, listsDir, QLocale(), &cache);
    if (!opened) {
        Problem p = opened.problem();
        p.file = per;
        err << p.compact() << Qt::endl;
        return false;
    }
    if (!opened->listProblems.isEmpty()) {
        for (const Problem &p : opened->listProblems)
            err << p.compact() << Qt::endl;
        return false;
    }
    QList<Problem> notes = opened->notes;
    // The class file has no line for the minimum mana: the class window keeps it while it
    // is open, a class file cannot.
    if (!opened->rec.txtParam120.isEmpty())
        notes << Problem{per, 0,
                         QStringLiteral("param 120 (%1) has no line in a class file; %2 is written without it")
                             .arg(fields::place({Field::txtParam120}), qnf)};
    for (Problem p : notes) {
        p.file = per;
        err << p.compact() << Qt::endl;
    }
    DocState doc = opened->doc;
    doc.strFile = out;
    doc.strFileTitle = mdlQN::GetFileTitle(out);
    doc.dtMod = QDateTime::currentDateTime();
    if (const Status saved = savefile::write(out, mdlSaveQNF::classFileBytes(opened->rec, doc), flush); !saved) {
        err << saved.problem().compact() << Qt::endl;
        return false;
    }
    return notes.isEmpty();
}

// "import IN.per OUT.qnf", or "import --to FOLDER IN.per..." writing FOLDER/IN.qnf.
int importCommand(const QStringList &files, const QString &toDir, const QString &listsDir, QTextStream &err)
{
    gamelists::ListCache cache;
    return inOrBatch(files, toDir, QStringLiteral(".qnf"),
                     [&](const QString &in, const QString &out, savefile::Flush flush) {
                         return importOne(in, out, listsDir, cache, flush, err);
                     },
                     err);
}

int checkCommand(const QStringList &files, const QString &listsDir, QTextStream &out)
{
    int status = cli::Ok;
    gamelists::ListCache cache;
    for (const QString &file : files) {
        const bool per = perimport::isPersonalityFile(file);
        auto opened = per ? classdoc::importClass(nativeAbsolute(file), listsDir, QLocale(), &cache)
                          : openForCli(file, listsDir, cache);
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
        for (Problem p : opened->notes) {
            p.file = file;
            report(p.compact());
        }
        // A personality file's notes already name, by line, everything that would stop
        // its export; the fields' own messages follow when there is no note.
        if (!opened->notes.isEmpty())
            continue;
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
        "Exports, imports and checks Quorlan classes.\n\n"
        "Commands:\n"
        "  export CLASS.qnf OUT.per   write the personality file of a class\n"
        "  export --to FOLDER CLASS.qnf...\n"
        "                             write FOLDER/CLASS.per for each class\n"
        "  import IN.per OUT.qnf      write the class file of a personality file; what\n"
        "                             cannot be taken over is reported (exit 1)\n"
        "  import --to FOLDER IN.per...\n"
        "                             write FOLDER/IN.qnf for each personality file\n"
        "  check FILE...              report every problem of each class file (.qnf)\n"
        "                             or personality file (.per)"));
    const QCommandLineOption lists(QStringLiteral("lists"),
                                   QStringLiteral("Folder of weap.dat, invnumcount.dat and invmaxval.dat (default: the program's folder)."),
                                   QStringLiteral("DIR"));
    parser.addOption(lists);
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("Export (import) each file into this folder, as its name with \".per\" (\".qnf\")."),
                                QStringLiteral("FOLDER"));
    parser.addOption(to);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("export, import or check"));
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The class files and personality files."),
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
        err << "quorlan-cli: a command is needed: export, import or check (see --help)" << Qt::endl;
        return Usage;
    }
    const QString command = args.takeFirst();
    const QString listsDir = parser.isSet(lists) ? parser.value(lists) : programDir;
    if (command == QLatin1String("export") || command == QLatin1String("import")) {
        const bool exporting = command == QLatin1String("export");
        const QString toDir = parser.value(to);
        if (toDir.isEmpty() ? args.size() != 2 : args.isEmpty()) {
            err << (exporting ? "quorlan-cli: export takes a class file and a personality file, or --to FOLDER and "
                                "class files"
                              : "quorlan-cli: import takes a personality file and a class file, or --to FOLDER and "
                                "personality files")
                << Qt::endl;
            return Usage;
        }
        if (!toDir.isEmpty() && !QFileInfo(toDir).isDir()) {
            err << "quorlan-cli: " << toDir << " is not a folder" << Qt::endl;
            return BadInput;
        }
        return exporting ? exportCommand(args, toDir, listsDir, err) : importCommand(args, toDir, listsDir, err);
    }
    if (command == QLatin1String("check")) {
        if (args.isEmpty()) {
            err << "quorlan-cli: check takes one or more class files or personality files" << Qt::endl;
            return Usage;
        }
        return checkCommand(args, listsDir, out);
    }
    err << "quorlan-cli: unknown command \"" << command << "\" (see --help)" << Qt::endl;
    return Usage;
}

} // namespace cli
