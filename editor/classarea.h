// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMdiArea>

// The area that holds the class windows. Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the
// class window the keyboard focus is in, as they do in a class window of its own; anywhere
// else in the area they switch windows, as in any multiple-document area.
class ClassArea : public QMdiArea {
    Q_OBJECT
public:
    explicit ClassArea(QWidget *parent = nullptr);

protected:
    // A multiple-document area watches the whole program for Ctrl+Tab; the keys that a
    // class window turns its pages with are left to that window.
    bool eventFilter(QObject *watched, QEvent *e) override;
};
