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
#include <QHash>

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

// Reads a class file and its lists; the lists' problems are reported first, each naming
// its list file, line and reason. Nothing when the class cannot be used.
struct Loaded {
    std::optional<OpenedClass> opened;
    bool listsOk = true;
};

Loaded load(const QString &arg, const QString &listsDir, gamelists::ListCache &cache, QTextStream &to)
{
    const QString path = nativeAbsolute(arg);
    const QString title = mdlQN::GetFileTitle(path);
    ListLoad lists = gamelists::loadClassLists(path, title, listsDir, &cache);
    Loaded out;
    for (const Problem &p : lists.problems)
        say(to, p.compact());
    out.listsOk = lists.problems.isEmpty();
    auto opened = classdoc::openClassWith(path, title, std::move(lists));
    if (!opened) {
        Problem p = opened.problem();
        p.file = arg;
        say(to, p.compact());
        return out;
    }
    out.opened = std::move(*opened);
    return out;
}

// Exports one class; false after reporting what stopped it.
bool exportOne(const QString &file, const QString &per, const QString &listsDir, gamelists::ListCache &cache,
               savefile::Flush flush, QTextStream &err)
{
    const Loaded loaded = load(file, listsDir, cache, err);
    if (!loaded.opened || !loaded.listsOk)
        return false;
    const ExportSource src{loaded.opened->rec, loaded.opened->doc, loaded.opened->lists};
    if (const QStringList found = perexport::problemMessages(src); !found.isEmpty()) {
        for (const QString &line : found)
            say(err, file + QStringLiteral(": ") + line);
        return false;
    }
    const Status done = ExportPer(per, src, QDateTime::currentDateTime(), QLocale(), flush);
    if (!done) {
        say(err, file + QStringLiteral(": ") + done.problem().reason);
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
    const QDir to(toDir);
    QStringList targets;
    QHash<QString, QString> byTarget; // the output file, as the file system compares names
    bool clash = false;
    for (const QString &file : files) {
        const QString per = to.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".per"));
#if defined(Q_OS_WIN)
        const QString keyed = QFileInfo(per).absoluteFilePath().toLower();
#else
        const QString keyed = QFileInfo(per).absoluteFilePath();
#endif
        if (const auto it = byTarget.constFind(keyed); it != byTarget.constEnd()) {
            say(err, QStringLiteral("quorlan-cli: %1 and %2 would both be written to %3; nothing was exported")
                         .arg(*it, file, QDir::toNativeSeparators(per)));
            clash = true;
        } else {
            byTarget.insert(keyed, file);
        }
        targets << per;
    }
    if (clash)
        return cli::BadInput;
    // Each file takes its place whole at once; the batch goes to the disk in one flush at
    // the end, rather than one for every file.
    int status = cli::Ok;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (!exportOne(files[i], targets[i], listsDir, cache, savefile::Flush::Later, err))
            status = cli::BadInput;
    if (const Status flushed = savefile::flushFolder(toDir); !flushed) {
        say(err, flushed.problem().compact());
        status = cli::BadInput;
    }
    return status;
}

int checkCommand(const QStringList &files, const QString &listsDir, QTextStream &out)
{
    int status = cli::Ok;
    gamelists::ListCache cache;
    for (const QString &file : files) {
        const Loaded loaded = load(file, listsDir, cache, out);
        if (!loaded.listsOk || !loaded.opened)
            status = cli::BadInput;
        if (!loaded.opened)
            continue;
        // Told, but no reason to refuse the class: a date kept as written.
        for (Problem p : loaded.opened->notes) {
            p.file = file;
            say(out, p.compact());
        }
        const ExportSource src{loaded.opened->rec, loaded.opened->doc, loaded.opened->lists};
        for (const QString &line : perexport::problemMessages(src)) {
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
        err << "quorlan-cli: a command is needed: export or check (see --help)" << Qt::endl;
        return Usage;
    }
    const QString command = args.takeFirst();
    const QString listsDir = parser.isSet(lists) ? parser.value(lists) : programDir;
    if (parser.isSet(lists) && !QFileInfo(listsDir).isDir()) {
        say(err, QStringLiteral("quorlan-cli: --lists: %1 is not a folder").arg(listsDir));
        return Usage;
    }
    if (command == QLatin1String("export")) {
        const QString toDir = parser.value(to);
        if (toDir.isEmpty() ? args.size() != 2 : args.isEmpty()) {
            err << "quorlan-cli: export takes a class file and a personality file, or --to FOLDER and class files"
                << Qt::endl;
            return Usage;
        }
        if (!toDir.isEmpty() && !QFileInfo(toDir).isDir()) {
            say(err, QStringLiteral("quorlan-cli: %1 is not a folder").arg(toDir));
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
    say(err, QStringLiteral("quorlan-cli: unknown command \"%1\" (see --help)").arg(command));
    return Usage;
}

} // namespace cli
