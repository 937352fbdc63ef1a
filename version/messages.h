// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// How the checker tells the user something: a message box in the program,
// a recorder in tests, so that nothing waits for a click there.
using ShowMessage = std::function<void(QWidget *parent, QMessageBox::Icon icon, const QString &text)>;

// The title of every message the checker shows.
inline constexpr char kMessageTitle[] = "Version Checker";

// A modal message box with an OK button.
ShowMessage messageBoxes();
