// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appsettings.h"

#include <QDialog>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The options dialog: the user's author information and the three default folders. It
// edits the values the program holds while it runs; they reach the settings store when
// the program ends.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    frmOptions(ModuleValues &values, QWidget *parent = nullptr);

    // The directory chooser, opened by a "..." button for field 0, 1 or 2; tests replace it.
    std::function<void(int index)> showDir;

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
    void openChooser(int index);
    ModuleValues &m_values;
};
