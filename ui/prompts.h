// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class QWidget;

// The seam for message boxes and file dialogs. Windows receive a Prompts and never open a
// QMessageBox or QFileDialog themselves; the program passes the Qt implementation.
class Prompts {
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    struct FileDialog {
        enum class Mode { Open, Save } mode = Mode::Open;
        // Pairs of "Name (*.x)|*.x", joined by "|", as the program's filters are written.
        QString filter;
        QString initialDir;      // empty: the platform's default folder
        QString defaultSuffix;   // "qnf", appended to a name typed without one
        bool overwritePrompt = false;
        // The name offered when no dialog of this kind has returned one in the folder the
        // dialog opens in; empty: the name any file dialog returned last.
        QString fileName;
        // A dialog with a history of its own (the import) starts in the folder where a dialog
        // of its kind last returned a file, else in initialDir, offers only names of its own
        // kind, and leaves the state that open, save as and export share as it was.
        bool ownHistory = false;
        // fileName is the document's own name (Save As): offered before any name a dialog
        // returned earlier, which belongs to another class.
        bool ownName = false;
    };

    virtual ~Prompts() = default;

    // `title` empty means the program's own title ("Quorlan").
    virtual Answer message(QWidget *parent, const QString &text, const QString &title,
                           Icon icon, Buttons buttons) = 0;

    // The chosen file's full path, or nullopt when the user cancelled. The dialog starts in
    // the folder of the name returned last (open, save as and export share that state) and
    // offers a name as QtPrompts::offeredName() says.
    virtual std::optional<QString> fileDialog(QWidget *parent, const FileDialog &request) = 0;
};
