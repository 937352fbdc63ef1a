// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appsettings.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class frmOptions;

// Opens the folder chooser for one of the options dialog's three folder fields (0 to 2),
// which it may change. The dialog's own chooser is frmDir.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    virtual void choose(frmOptions &dialog, int index) = 0;
};

// The options dialog: the user's author information and the three default folders. It
// edits the values the program holds while it runs; they reach the settings store when
// the program ends.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    // The "..." buttons open `folders`; without one, frmDir.
    explicit frmOptions(ModuleValues &values, QWidget *parent = nullptr);
    frmOptions(ModuleValues &values, FolderChooser &folders, QWidget *parent = nullptr);

    QTabWidget *tbsOptions = nullptr;
    std::array<QWidget *, 2> picOptions{};
    QGroupBox *fraAuthInfo = nullptr, *fraSample2 = nullptr;
    QLineEdit *txtAuthName = nullptr, *txtAuthEmail = nullptr, *txtAuthWebsite = nullptr;
    QLineEdit *txtDefOpenDir = nullptr, *txtDefSaveDir = nullptr, *txtDefExtDir = nullptr;
    std::array<QPushButton *, 3> cmdShowDir{};
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr, *cmdApply = nullptr;

    std::array<QLineEdit *, 3> dirFields() const { return {txtDefOpenDir, txtDefSaveDir, txtDefExtDir}; }

public Q_SLOTS:
    void cmdApply_Click();
    void cmdOk_Click();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    ModuleValues &m_values;
    FolderChooser &m_folders;
};
