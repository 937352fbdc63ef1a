// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classrecord.h"

#include <QDialog>
#include <QLocale>

class LinkLabel;
class Prompts;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Shell;

// The class properties dialog: who made and who last saved a class, its file and its
// description, read-only. Mail and web addresses are links.
class frmProp : public QDialog {
    Q_OBJECT
public:
    frmProp(Shell &shell, Prompts &prompts, QWidget *parent = nullptr);

    // Fills the dialog from a class window's record, document state and weapon list name.
    // The dialog keeps no reference to them: what it shows does not follow later edits.
    void SetLbls(const ClassRecord &rec, const DocState &doc, const QString &weapListName,
                 const QLocale &locale = QLocale());

    // The subject of SendMail: "Sniper version 2 (sniper.qnf)", or none for a class
    // never saved.
    QString mailSubject() const;

    QGroupBox *fraAuth = nullptr, *fraFI = nullptr, *fraCI = nullptr;
    QLabel *lblQNV = nullptr;
    QLabel *lblAuthName = nullptr, *lblLastAuthName = nullptr;
    LinkLabel *lblAuthEmail = nullptr, *lblAuthWebsite = nullptr;
    LinkLabel *lblLastAuthEmail = nullptr, *lblLastAuthWebsite = nullptr;
    QLabel *lblFName = nullptr, *lblWeap = nullptr, *lblFLoc = nullptr, *lblCreated = nullptr,
           *lblMod = nullptr;
    QLabel *lblClsName = nullptr, *lblCV = nullptr;
    QPlainTextEdit *txtDesc = nullptr;
    QPushButton *cmdOk = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void sendMailTo(const LinkLabel *label);
    void openWebsite(const LinkLabel *label);

    Shell &m_shell;
    Prompts &m_prompts;
};
