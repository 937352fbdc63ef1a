// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtprompts.h"

#include "activation.h"
#include "appinfo.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::Exclamation: return QMessageBox::Warning;
    case Prompts::Icon::Critical: return QMessageBox::Critical;
    case Prompts::Icon::Question: return QMessageBox::Question;
    case Prompts::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Prompts::Buttons buttons)
{
    switch (buttons) {
    case Prompts::Buttons::Ok: return QMessageBox::Ok;
    case Prompts::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompts::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Prompts::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

} // namespace

Prompts::Answer QtPrompts::message(QWidget *parent, const QString &text, const QString &title,
                                   Icon icon, Buttons buttons)
{
    QMessageBox box(boxIcon(icon),
                    title.isEmpty() ? QString::fromLatin1(appinfo::kAppName) : title, text,
                    boxButtons(buttons), parent);
    // Messages carry paths, list entries and texts of class files: never markup.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: break;
    }
    // Escape or the close box: the safe answer of the buttons shown.
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

QStringList QtPrompts::nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // QFileDialog takes the patterns from the brackets of the name.
        out << (name.contains(QLatin1Char('(')) ? name : name + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return out;
}

QString QtPrompts::startFolder(const QString &lastFile, const QString &initialDir,
                               const std::optional<QString> &previousInitialDir)
{
    if (lastFile.isEmpty())
        return initialDir;
    if (previousInitialDir && *previousInitialDir != initialDir && !initialDir.isEmpty())
        return initialDir;
    return QFileInfo(lastFile).absolutePath();
}

QString QtPrompts::offeredName(const QString &folder, const QString &lastOfKind,
                               const QString &lastFile, const FileDialog &request)
{
    // Both sides whole paths (on Windows a path without a drive is on the current one), and
    // compared as the platform's file system compares names.
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity names = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity names = Qt::CaseSensitive;
#endif
    const QString folderPath = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const auto inFolder = [&folderPath](const QString &path) {
        return !path.isEmpty()
               && QDir::cleanPath(QFileInfo(path).absolutePath()).compare(folderPath, names) == 0;
    };
    QString name;
    if (request.ownName && !request.fileName.isEmpty())
        name = request.fileName;
    else if (inFolder(lastOfKind))
        name = QFileInfo(lastOfKind).fileName();
    else if (!request.fileName.isEmpty())
        name = request.fileName;
    else if (!lastFile.isEmpty())
        name = QFileInfo(lastFile).fileName();
    if (!request.defaultSuffix.isEmpty()
        && QFileInfo(name).suffix().compare(request.defaultSuffix, Qt::CaseInsensitive) != 0)
        return QString();
    return name;
}

std::optional<QString> QtPrompts::fileDialog(QWidget *parent, const FileDialog &request)
{
    QFileDialog dlg(parent);
    const bool save = request.mode == FileDialog::Mode::Save;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setNameFilters(nameFilters(request.filter));
    if (!request.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(request.defaultSuffix);
    if (save && !request.overwritePrompt)
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    // The last name returned is offered again, in its own folder unless the default folder
    // of this kind of dialog has just been changed.
    const QString kind = QString::number(int(request.mode)) + QLatin1Char('|') + request.filter;
    const auto previous = m_initialDirs.contains(kind) ? std::optional<QString>(m_initialDirs.value(kind))
                                                       : std::nullopt;
    m_initialDirs.insert(kind, request.initialDir);
    const QString shared = request.ownHistory ? QString() : m_lastFile;
    const QString folder = startFolder(request.ownHistory ? m_lastOfKind.value(kind) : m_lastFile,
                                       request.initialDir, previous);
    if (!folder.isEmpty())
        dlg.setDirectory(folder);
    const QString offered = offeredName(folder, m_lastOfKind.value(kind), shared, request);
    if (!offered.isEmpty())
        dlg.selectFile(offered);
    // The window active before the dialog gets the keyboard back after it, whichever way
    // the dialog was closed (see activation::giveBack).
    QWidget *before = QApplication::activeWindow();
    if (!before && parent)
        before = parent->window();
    const bool accepted = dlg.exec() == QDialog::Accepted;
    const QStringList selected = dlg.selectedFiles();
    dlg.hide();
    activation::giveBack(before);
    if (!accepted || selected.isEmpty())
        return std::nullopt;
    const QString chosen = QDir::toNativeSeparators(selected.constFirst());
    if (chosen.isEmpty())
        return std::nullopt;
    if (!request.ownHistory)
        m_lastFile = chosen;
    m_lastOfKind.insert(kind, chosen);
    return chosen;
}
