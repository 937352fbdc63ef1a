#pragma once

#include "prompts.h"

// Message boxes and file dialogs on QMessageBox and QFileDialog. The one file dialog state
// of the main window, the name it returned last, is kept here and offered again.
class QtPrompts : public Prompts {
public:
    Answer message(QWidget *parent, const QString &text, const QString &title, Icon icon,
                   Buttons buttons) override;
    std::optional<QString> fileDialog(QWidget *parent, const FileDialog &request) override;

    // "Quorlan files (*.qnf)|*.qnf|All files (*.*)|*.*" as a QFileDialog name filter list.
    static QStringList nameFilters(const QString &filter);

private:
    QString m_lastFile;
};
