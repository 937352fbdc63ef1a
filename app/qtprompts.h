// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "prompts.h"

#include <QHash>
#include <QStringList>

// Message boxes and file dialogs on QMessageBox and QFileDialog. The one file dialog state
// of the main window, the name it returned last, is kept here and offered again.
class QtPrompts : public Prompts {
public:
    Answer message(QWidget *parent, const QString &text, const QString &title, Icon icon,
                   Buttons buttons) override;
    std::optional<QString> fileDialog(QWidget *parent, const FileDialog &request) override;

    // "Quorlan files (*.qnf)|*.qnf|All files (*.*)|*.*" as a QFileDialog name filter list.
    static QStringList nameFilters(const QString &filter);

    // Where a file dialog starts: the folder of the name returned last, which it offers
    // again, unless the dialog's initial folder has been changed (in the Options) since a
    // dialog of its kind was last shown; then that folder. With no name yet, the initial
    // folder. `previousInitialDir` is the initial folder the last dialog of this kind had.
    static QString startFolder(const QString &lastFile, const QString &initialDir,
                               const std::optional<QString> &previousInitialDir);

    // The name a dialog opening in `folder` offers: the request's name when it is the
    // document's own (ownName); else the last name a dialog of its kind returned in that
    // folder; else the request's own name; else the last name any dialog
    // returned. A dialog with a default suffix never offers a name with another suffix
    // (export would otherwise offer the class file, and Save As the personality file).
    static QString offeredName(const QString &folder, const QString &lastOfKind,
                               const QString &lastFile, const FileDialog &request);

private:
    QString m_lastFile;
    QHash<QString, QString> m_lastOfKind; // the name last returned, by kind of dialog
    QHash<QString, QString> m_initialDirs; // the initial folder last asked for, by kind of dialog
};
