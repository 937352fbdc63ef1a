// SPDX-License-Identifier: GPL-3.0-or-later
#include "clitool.h"

#include "appinfo.h"
#include "openclass.h"
#include "paths.h"
#include "fields.h"
#include "perexport.h"
#include "perimport.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <limits>
#include <optional>

namespace {

QString nativeAbsolute(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A line for the terminal: control characters from files and names are shown escaped, so
// that a class file cannot move the cursor, clear the screen or split a message.
QString terminalLine(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != 0x7f && !(u >= 0x80 && u < 0xa0)) {
            out += c;
            continue;
        }
        switch (u) {
        case '\a': out += QLatin1String("\\a"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\v': out += QLatin1String("\\v"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

void say(QTextStream &to, const QString &line)
{
    to << terminalLine(line) << Qt::endl;
}

// Reads a class file (or a personality file, as a new class) and its lists; the lists'
// problems are reported first, each naming its list file, line and reason, then the lines
// of a personality file that could not be taken over. Nothing when the class cannot be used.
struct Loaded {
    std::optional<OpenedClass> opened;
    bool listsOk = true;
    bool notesOk = true;
};

// What a file is read as: by its name (check), or always as one kind (export, import).
enum class Kind { BySuffix, ClassFile, Personality };

// A personality file is read against the lists of the class file it becomes (`classFile`,
// native and absolute): its own weapon list when one is beside it, as reading that class
// file will find it; a class that is only checked has the lists of a new class.
Loaded load(const QString &arg, const QString &listsDir, gamelists::ListCache &cache, QTextStream &to,
            Kind kind = Kind::BySuffix, const QString &classFile = QString(), const QString &absolute = QString())
{
    const QString path = absolute.isEmpty() ? nativeAbsolute(arg) : absolute; // the caller's, when it has it
    const QString title = mdlQN::GetFileTitle(path);
    const bool per = kind == Kind::Personality || (kind == Kind::BySuffix && perimport::isPersonalityFile(path));
    ListLoad lists = !per ? gamelists::loadClassLists(path, title, listsDir, &cache)
                     : classFile.isEmpty()
                         ? gamelists::loadClassLists(DocState::kBlank, QString(), listsDir, &cache)
                         : gamelists::loadClassLists(classFile, mdlQN::GetFileTitle(classFile), listsDir, &cache);
    Loaded out;
    for (const Problem &p : lists.problems)
        say(to, p.compact());
    out.listsOk = lists.problems.isEmpty();
    if (!out.listsOk) {
        // A list that could not be read is the problem: the class's positions and codes
        // are not told against the entries read before it failed (often none). A class
        // file's own faults are still told, read without the lists' bounds.
        if (!per) {
            constexpr int kAny = std::numeric_limits<int>::max();
            const auto own = mdlOpenQNF::openClassFile(path, title, {kAny, kAny, kAny});
            for (Problem p : own.ok() ? own->notes : QList<Problem>{own.problem()}) {
                p.file = arg;
                say(to, p.compact());
            }
        }
        return out;
    }
    auto opened = per ? openclass::importClassWith(path, std::move(lists))
                      : openclass::openClassWith(path, title, std::move(lists));
    if (!opened) {
        Problem p = opened.problem();
        p.file = arg;
        say(to, p.compact());
        return out;
    }
    for (Problem p : opened->notes) {
        p.file = arg;
        say(to, p.compact());
    }
    // A class file's notes (a date kept as written) are told but stop nothing; a
    // personality file's lines that could not be taken over stop its export.
    out.notesOk = !per || opened->notes.isEmpty();
    out.opened = std::move(*opened);
    return out;
}

// Exports one class; false after reporting what stopped it.
bool exportOne(const QString &file, const QString &per, const QString &listsDir, gamelists::ListCache &cache,
               savefile::Flush flush, QTextStream &err)
{
    const Loaded loaded = load(file, listsDir, cache, err, Kind::ClassFile);
    if (!loaded.opened || !loaded.listsOk || !loaded.notesOk)
        return false;
    const ExportSource src{loaded.opened->rec, loaded.opened->doc, loaded.opened->lists};
    if (const QStringList found = perexport::problemMessages(src); !found.isEmpty()) {
        for (const QString &line : found)
            say(err, file + QStringLiteral(": ") + line);
        return false;
    }
    const Status done = ExportPer(per, src, QDateTime::currentDateTime(), QLocale(), flush, perexport::Check::AlreadyDone);
    if (!done) {
        // The class was read well: what failed is the personality file, so it is named,
        // unless the reason already names it ("... is not a regular file").
        const QString target = QDir::toNativeSeparators(per);
        const QString reason = done.problem().reason;
        say(err, file + QStringLiteral(": ")
                     + (reason.contains(target) ? reason : target + QStringLiteral(": ") + reason));
        return false;
    }
    return true;
}

// One input to its output (also native and absolute); false after reporting what went wrong.
using OneFile =
    std::function<bool(const QString &in, const QString &out, const QString &outAbsolute, savefile::Flush flush)>;

// "IN OUT", or "--to FOLDER IN..." writing FOLDER/IN with its suffix changed. Two inputs
// that would give the same output stop the batch before anything is written.
int inOrBatch(const QStringList &files, const QString &toDir, const QString &suffix, const char *verb,
              const OneFile &one, QTextStream &err)
{
    if (toDir.isEmpty())
        return one(files[0], files[1], nativeAbsolute(files[1]), savefile::Flush::Now) ? cli::Ok : cli::BadInput;
    const QDir to(toDir);
    QStringList targets, absoluteTargets;
    QHash<QString, QString> byTarget; // the output file, as the file system compares names
    bool clash = false;
    for (const QString &file : files) {
        const QString target = to.filePath(QFileInfo(file).completeBaseName() + suffix);
        const QString absolute = QFileInfo(target).absoluteFilePath();
        absoluteTargets << QDir::toNativeSeparators(absolute);
#if defined(Q_OS_WIN)
        const QString keyed = absolute.toLower();
#else
        const QString &keyed = absolute;
#endif
        if (const auto it = byTarget.constFind(keyed); it != byTarget.constEnd()) {
            say(err, QStringLiteral("quorlan-cli: %1 and %2 would both be written to %3; nothing was %4")
                         .arg(*it, file, QDir::toNativeSeparators(target), QLatin1String(verb)));
            clash = true;
        } else {
            byTarget.insert(keyed, file);
        }
        targets << target;
    }
    if (clash)
        return cli::BadInput;
    // Each file takes its place whole at once; the batch goes to the disk in one flush at
    // the end, rather than one for every file.
    int status = cli::Ok;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (!one(files[i], targets[i], absoluteTargets[i], savefile::Flush::Later))
            status = cli::BadInput;
    if (const Status flushed = savefile::flushFolder(toDir); !flushed) {
        say(err, flushed.problem().compact());
        status = cli::BadInput;
    }
    return status;
}

// "export CLASS.qnf OUT.per", or "export --to FOLDER CLASS.qnf..." writing FOLDER/CLASS.per.
int exportCommand(const QStringList &files, const QString &toDir, const QString &listsDir, QTextStream &err)
{
    gamelists::ListCache cache;
    const gamelists::ListCache::Batch once(cache); // each list is looked at once a run
    return inOrBatch(files, toDir, QStringLiteral(".per"), "exported",
                     [&](const QString &in, const QString &out, const QString &, savefile::Flush flush) {
                         return exportOne(in, out, listsDir, cache, flush, err);
                     },
                     err);
}

// The class file of one personality file. What could not be taken over is reported and
// the class is written with the rest (as the editor opens it with the rest); a file that
// cannot be read, or lists that fail, write nothing. False after reporting anything.
bool importOne(const QString &per, const QString &qnf, const QString &out, const QString &listsDir,
               gamelists::ListCache &cache, savefile::Flush flush, QTextStream &err)
{
    const QString perPath = nativeAbsolute(per);
    if (savefile::sameFile(perPath, out)) {
        say(err, QStringLiteral("quorlan-cli: %1 is the personality file itself; its class file needs a name of its own")
                     .arg(qnf));
        return false;
    }
    const Loaded loaded = load(per, listsDir, cache, err, Kind::Personality, out, perPath);
    if (!loaded.opened || !loaded.listsOk)
        return false;
    const bool clean = loaded.notesOk;
    DocState doc = loaded.opened->doc;
    doc.strFile = out;
    doc.strFileTitle = mdlQN::GetFileTitle(out);
    doc.dtMod = QDateTime::currentDateTime();
    const Result<QByteArray> bytes = mdlSaveQNF::classFile(loaded.opened->rec, doc);
    if (!bytes) {
        say(err, QStringLiteral("%1: %2; %3 was not written").arg(per, bytes.problem().reason, qnf));
        return false;
    }
    const Status saved = savefile::write(out, *bytes, flush);
    if (!saved) {
        say(err, saved.problem().compact());
        return false;
    }
    return clean;
}

// "import IN.per OUT.qnf", or "import --to FOLDER IN.per..." writing FOLDER/IN.qnf.
int importCommand(const QStringList &files, const QString &toDir, const QString &listsDir, QTextStream &err)
{
    gamelists::ListCache cache;
    const gamelists::ListCache::Batch once(cache);
    return inOrBatch(files, toDir, QStringLiteral(".qnf"), "imported",
                     [&](const QString &in, const QString &out, const QString &outAbsolute, savefile::Flush flush) {
                         return importOne(in, out, outAbsolute, listsDir, cache, flush, err);
                     },
                     err);
}

int checkCommand(const QStringList &files, const QString &listsDir, QTextStream &out)
{
    int status = cli::Ok;
    gamelists::ListCache cache;
    const gamelists::ListCache::Batch once(cache);
    for (const QString &file : files) {
        const Loaded loaded = load(file, listsDir, cache, out);
        if (!loaded.listsOk || !loaded.opened || !loaded.notesOk)
            status = cli::BadInput;
        // A personality file's notes already name, by line, everything that would stop
        // its export; the fields' own messages follow when there is no note.
        if (!loaded.opened || !loaded.notesOk)
            continue;
        const ExportSource src{loaded.opened->rec, loaded.opened->doc, loaded.opened->lists};
        // What stops the export, then what the game would not get as the class shows it.
        for (const QString &line : perexport::problemMessages(src)
                                       + perexport::messages(perexport::cautions(src.rec, src.lists))) {
            say(out, file + QStringLiteral(": ") + line);
            status = cli::BadInput;
        }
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
        "                             or personality file (.per)\n\n"
        "Output is UTF-8. On Windows a console shows it through its own wide-character\n"
        "interface, whatever its code page; a pipe or a file gets the UTF-8 bytes.\n"
        "Paths longer than 260 characters work on Windows; before Windows 10 version\n"
        "1607, or with long paths switched off there, Explorer and the file dialogs\n"
        "cannot open folders that deep, but quorlan-cli and the editor can."));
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
        say(err, parser.errorText());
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
    // Paths are shown as the platform writes them, whichever separator they were given with.
    const QString listsDir = QDir::toNativeSeparators(parser.isSet(lists) ? parser.value(lists) : programDir);
    if (parser.isSet(lists) && !QFileInfo(listsDir).isDir()) {
        say(err, QStringLiteral("quorlan-cli: --lists: %1 is not a folder").arg(listsDir));
        return Usage;
    }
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
            say(err, QStringLiteral("quorlan-cli: %1 is not a folder").arg(toDir));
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
    say(err, QStringLiteral("quorlan-cli: unknown command \"%1\" (see --help)").arg(command));
    return Usage;
}

} // namespace cli
