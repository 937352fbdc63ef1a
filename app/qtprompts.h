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

private:
    QString m_lastFile;
    QHash<QString, QString> m_initialDirs; // the initial folder last asked for, by kind of dialog
};
