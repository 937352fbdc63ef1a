// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class LinkLabel;
class Prompts;
class QLabel;
class Shell;

// The about box: the program's picture, version, a word on what it is, and the author's
// mail and web addresses as links. A click on the picture, Enter and Esc close it; the
// links are reached with Tab.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(Shell &shell, Prompts &prompts, QWidget *parent = nullptr);

    QLabel *lblVersion = nullptr, *lblDescription = nullptr, *lblDisclaimer = nullptr,
           *lblThanks = nullptr;
    LinkLabel *lblEmail = nullptr, *lblWebsite = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    Shell &m_shell;
    Prompts &m_prompts;
    int m_below = 0;  // pixels the description grew by, and everything under it moved
    int m_bottom = 0; // the same for the two texts at the bottom
};
