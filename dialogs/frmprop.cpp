// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmprop.h"

#include "datetext.h"
#include "linklabel.h"
#include "links.h"
#include "paths.h"
#include "plaintext.h"
#include "shellopen.h"
#include "twips.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Caption labels start where they are placed and end where the value labels begin,
// right-aligned, so their colons stand in one column.
QLabel *captionLabel(QWidget *parent, const QString &objectName, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    twips::place(l, left, top, 1140 - left, 255);
    return l;
}

template <typename Label>
Label *valueLabel(Label *l, const QString &objectName, int left, int top, int width)
{
    l->setObjectName(objectName);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextFormat(Qt::PlainText);
    twips::place(l, left, top, width, 255);
    return l;
}

QGroupBox *frame(QWidget *parent, const QString &objectName, const QString &title, int top,
                 int height)
{
    auto *f = new QGroupBox(title, parent);
    f->setObjectName(objectName);
    twips::place(f, 120, top, 5175, height);
    return f;
}

} // namespace

frmProp::frmProp(Shell &shell, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_shell(shell), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmProp"));
    setWindowTitle(QStringLiteral("Properties"));
    resize(twips::px(5400), twips::px(6990));

    fraAuth = frame(this, QStringLiteral("fraAuth"), QStringLiteral("Author Info"), 120, 1815);
    captionLabel(fraAuth, QStringLiteral("lblAuthNameL"), QStringLiteral("Created by:"), 240, 240);
    captionLabel(fraAuth, QStringLiteral("lblAuthEmailL"), QStringLiteral("E-mail:"), 240, 480);
    captionLabel(fraAuth, QStringLiteral("lblAuthWebsiteL"), QStringLiteral("Website:"), 240, 720);
    captionLabel(fraAuth, QStringLiteral("lblLastAuthNameL"), QStringLiteral("Modified by:"), 120, 960);
    captionLabel(fraAuth, QStringLiteral("lblLastAuthEmailL"), QStringLiteral("E-mail:"), 240, 1200);
    captionLabel(fraAuth, QStringLiteral("lblLastAuthWebsiteL"), QStringLiteral("Website:"), 120, 1440);
    lblAuthName = valueLabel(new QLabel(fraAuth), QStringLiteral("lblAuthName"), 1200, 240, 3855);
    lblAuthEmail = valueLabel(new LinkLabel(LinkKind::Mail, fraAuth), QStringLiteral("lblAuthEmail"), 1200, 480, 3855);
    lblAuthWebsite = valueLabel(new LinkLabel(LinkKind::Web, fraAuth), QStringLiteral("lblAuthWebsite"), 1200, 720, 3855);
    lblLastAuthName = valueLabel(new QLabel(fraAuth), QStringLiteral("lblLastAuthName"), 1200, 960, 3855);
    lblLastAuthEmail = valueLabel(new LinkLabel(LinkKind::Mail, fraAuth), QStringLiteral("lblLastAuthEmail"), 1200, 1200, 3855);
    lblLastAuthWebsite = valueLabel(new LinkLabel(LinkKind::Web, fraAuth), QStringLiteral("lblLastAuthWebsite"), 1200, 1440, 3855);

    fraFI = frame(this, QStringLiteral("fraFI"), QStringLiteral("File Info"), 2160, 1575);
    captionLabel(fraFI, QStringLiteral("lblFNameL"), QStringLiteral("Name:"), 240, 240);
    captionLabel(fraFI, QStringLiteral("lblWeapL"), QStringLiteral("Weap file:"), 120, 480);
    captionLabel(fraFI, QStringLiteral("lblFLocL"), QStringLiteral("Location:"), 360, 720);
    captionLabel(fraFI, QStringLiteral("lblCreatedL"), QStringLiteral("Created on:"), 240, 960);
    captionLabel(fraFI, QStringLiteral("lblModL"), QStringLiteral("Modified:"), 240, 1200);
    lblFName = valueLabel(new QLabel(fraFI), QStringLiteral("lblFName"), 1200, 240, 3855);
    lblWeap = valueLabel(new QLabel(fraFI), QStringLiteral("lblWeap"), 1200, 480, 3855);
    lblFLoc = valueLabel(new QLabel(fraFI), QStringLiteral("lblFLoc"), 1200, 720, 3855);
    lblCreated = valueLabel(new QLabel(fraFI), QStringLiteral("lblCreated"), 1200, 960, 3855);
    lblMod = valueLabel(new QLabel(fraFI), QStringLiteral("lblMod"), 1200, 1200, 3855);

    fraCI = frame(this, QStringLiteral("fraCI"), QStringLiteral("Class Info"), 3960, 2055);
    captionLabel(fraCI, QStringLiteral("lblClsNameL"), QStringLiteral("Name:"), 240, 240);
    captionLabel(fraCI, QStringLiteral("lblCVL"), QStringLiteral("Version:"), 240, 480);
    captionLabel(fraCI, QStringLiteral("lblDescL"), QStringLiteral("Description:"), 240, 720);
    lblClsName = valueLabel(new QLabel(fraCI), QStringLiteral("lblClsName"), 1200, 240, 3735);
    lblCV = valueLabel(new QLabel(fraCI), QStringLiteral("lblCV"), 1200, 480, 3735);
    txtDesc = new QPlainTextEdit(fraCI);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setAccessibleName(QStringLiteral("Description"));
    txtDesc->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on, so that the keyboard can leave the field; Ctrl+Tab types a tab.
    txtDesc->setTabChangesFocus(true);
    txtDesc->installEventFilter(this);
    twips::place(txtDesc, 240, 960, 4695, 975);

    lblQNV = new QLabel(QStringLiteral("Created using Quorlan version"), this);
    lblQNV->setObjectName(QStringLiteral("lblQNV"));
    lblQNV->setTextFormat(Qt::PlainText); // the version comes from the class file
    twips::place(lblQNV, 240, 6120, 3615, 255);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    twips::place(line, 120, 6450, 5160, 60);

    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    twips::place(cmdOk, 4200, 6600, 1095, 375);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);

    for (LinkLabel *l : {lblAuthEmail, lblLastAuthEmail})
        connect(l, &LinkLabel::clicked, this, [this, l] { sendMailTo(l); });
    for (LinkLabel *l : {lblAuthWebsite, lblLastAuthWebsite})
        connect(l, &LinkLabel::clicked, this, [this, l] { openWebsite(l); });

    setTabOrder(cmdOk, txtDesc);
    cmdOk->setFocus();
}

void frmProp::SetLbls(const ClassRecord &rec, const DocState &doc, const QString &weapListName,
                      const QLocale &locale)
{
    lblQNV->setText(QStringLiteral("Created using Quorlan version ") + doc.AppVer);
    lblAuthName->setText(doc.AuthName);
    lblAuthEmail->setText(doc.AuthEmail);
    lblAuthWebsite->setText(doc.AuthWebsite);
    lblLastAuthName->setText(doc.LastAuthName);
    lblLastAuthEmail->setText(doc.LastAuthEmail);
    lblLastAuthWebsite->setText(doc.LastAuthWebsite);
    lblCreated->setText(doc.dtCreatedText.value_or(datetext::format(doc.dtCreated, locale)));
    lblMod->setText(doc.dtModText.value_or(datetext::format(doc.dtMod, locale)));
    lblCV->setText(rec.txtClsVers);
    txtDesc->setPlainText(rec.txtClsDesc[0] + QStringLiteral("\r\n") + rec.txtClsDesc[1]
                          + QStringLiteral("\r\n") + rec.txtClsDesc[2]);
    lblFName->setText(doc.strFileTitle);
    const QString folder = doc.neverSaved() ? QString() : mdlQN::StripSuffix(doc.strFile, doc.strFileTitle);
    lblFLoc->setText(folder);
    lblFLoc->setToolTip(plaintext::toolTip(folder));
    lblClsName->setText(rec.txtClsName);
    lblWeap->setText(weapListName);
}

bool frmProp::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == txtDesc && e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            txtDesc->insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

QString frmProp::mailSubject() const
{
    return links::classMailSubject(lblClsName->text(), lblCV->text(), lblFName->text());
}

void frmProp::sendMailTo(const LinkLabel *label)
{
    SendMail(this, label->text(), mailSubject(), m_shell, m_prompts);
}

void frmProp::openWebsite(const LinkLabel *label)
{
    ShellOpen(this, label->text(), m_shell, m_prompts);
}
