// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "messages.h"
#include "packagedb.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QPushButton;
class QTreeWidget;

// The checker's one window: the files of files.dat with the versions found
// and needed, a disc for each saying whether the found one is good enough,
// "Done", and a small unlabelled button that renders a fractal.
class VersionDialog : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString programFolder;   // where files.dat lies; bare names are looked for here first
        Messages *messages = nullptr; // how messages reach the user
        QString packageDatabase = packagedb::systemFolder(); // dpkg's folder; empty for none
    };

    explicit VersionDialog(Setup setup, QWidget *parent = nullptr);

    // List columns, left to right.
    enum Column { FileNameColumn, FileVersionColumn, NeedVersionColumn };
    // Row images.
    enum Image { NotSatisfiedImage, SatisfiedImage };

public Q_SLOTS:
    void cmdFractal_Click();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillList();
    void paintDiscs(); // the row discs

    Setup m_setup;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_done = nullptr;
    QPushButton *m_fractalButton = nullptr;
    QImage m_fractal; // shown over the dialog while the time is reported
};
