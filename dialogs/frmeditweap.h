// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamelists.h"

#include <QDialog>
#include <QList>
#include <QPair>

class Prompts;
class QLineEdit;
class QListWidget;
class QPushButton;

// The weapon list editor ("Edit Weap.dat"): renames the weapons of a saved class and saves
// them as the class's own weapon list beside its file. It cannot add, remove or reorder.
class frmEditWeap : public QDialog {
    Q_OBJECT
public:
    // `programDir` is where the shared weap.dat lies.
    frmEditWeap(Prompts &prompts, const QString &programDir, QWidget *parent = nullptr);

    // Loads the list for the class whose file lies in `sPath` (with its trailing separator)
    // and is named `sFT`, using the weapon list `sWeapFile`. False, after telling the user,
    // when the list cannot be read.
    bool SetWeap(const QString &sPath, const QString &sWeapFile, const QString &sFT);

    // What Ok saved, for the class windows: the list's file name and path, every entry as
    // written, and the entries renamed by Apply with their positions and new codes.
    struct Saved {
        QString name;
        QList<QPair<int, ListEntry>> changed;
        QString path;
        EntryList entries;
    };
    const Saved &saved() const { return m_saved; }

    QLineEdit *txtWeap = nullptr;
    QPushButton *cmdChgLst = nullptr;
    QListWidget *lstWeap = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

public Q_SLOTS:
    void lstWeap_Click();
    void cmdChgLst_Click();
    void cmdOK_Click();

private:
    Prompts &m_prompts;
    QString m_programDir;
    QString m_folder, m_weapFile, m_fileTitle;
    EntryList m_entries;       // the names shown, with the codes read
    QList<bool> m_changed;     // set by Apply, one a position
    Saved m_saved;
};
