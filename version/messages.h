// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// How the checker tells the user something. The dialog receives a Messages and never opens
// a message box itself; the program passes MessageBoxes.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void show(QWidget *parent, QMessageBox::Icon icon, const QString &text) = 0;
};

// The title of every message the checker shows.
inline constexpr char kMessageTitle[] = "Version Checker";

// A modal message box with an OK button, titled kMessageTitle.
class MessageBoxes : public Messages {
public:
    void show(QWidget *parent, QMessageBox::Icon icon, const QString &text) override;
};
