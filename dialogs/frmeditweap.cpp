// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmeditweap.h"

#include "buttonkeys.h"
#include "prompts.h"
#include "twips.h"
#include "weaplist.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <limits>

frmEditWeap::frmEditWeap(Prompts &prompts, const QString &programDir, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_prompts(prompts), m_programDir(programDir)
{
    setObjectName(QStringLiteral("frmEditWeap"));
    setWindowTitle(QStringLiteral("Edit Weap.dat"));
    setFixedSize(twips::px(4680), twips::px(4800));

    txtWeap = new QLineEdit(this);
    txtWeap->setMaxLength(std::numeric_limits<int>::max()); // a list entry has no length limit
    txtWeap->setObjectName(QStringLiteral("txtWeap"));
    txtWeap->setAccessibleName(QStringLiteral("Weapon name"));
    twips::place(txtWeap, 120, 120, 3735, 285);
    cmdChgLst = new QPushButton(QStringLiteral("Apply"), this);
    cmdChgLst->setObjectName(QStringLiteral("cmdChgLst"));
    twips::place(cmdChgLst, 3960, 120, 615, 255);
    lstWeap = new QListWidget(this);
    lstWeap->setObjectName(QStringLiteral("lstWeap"));
    lstWeap->setAccessibleName(QStringLiteral("Weapons"));
    twips::place(lstWeap, 120, 480, 3735, 3765);
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    twips::place(cmdOk, 1800, 4320, 975, 375);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    twips::place(cmdCancel, 2880, 4320, 975, 375);

    // Enter in the name field applies the name and presses no button; Enter on a button
    // that has the focus presses that one.
    for (QPushButton *b : {cmdChgLst, cmdOk, cmdCancel}) {
        b->setAutoDefault(false);
        buttonkeys::clickOnEnter(b);
    }

    setTabOrder(cmdCancel, txtWeap);
    setTabOrder(txtWeap, lstWeap);
    setTabOrder(lstWeap, cmdChgLst);
    setTabOrder(cmdChgLst, cmdOk);
    cmdCancel->setFocus();

    connect(lstWeap, &QListWidget::itemClicked, this, &frmEditWeap::lstWeap_Click);
    // Moving through the list with the keys shows each name in the field, and the focus
    // stays in the list: a click there, or Tab, takes it to the field. (Taking it to the
    // field at once would make the list unreachable with Tab, which makes an entry current
    // on its way in.)
    connect(lstWeap, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && lstWeap->hasFocus())
            txtWeap->setText(lstWeap->item(row)->text());
    });
    connect(cmdChgLst, &QPushButton::clicked, this, &frmEditWeap::cmdChgLst_Click);
    connect(txtWeap, &QLineEdit::returnPressed, this, &frmEditWeap::cmdChgLst_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmEditWeap::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmEditWeap::SetWeap(const QString &sPath, const QString &sWeapFile, const QString &sFT)
{
    m_folder = sPath;
    m_weapFile = sWeapFile;
    m_fileTitle = sFT;
    const QString source = weaplist::sourcePath(sPath, sWeapFile, m_programDir);
    const gamelists::ListRead read = gamelists::read(source);
    if (read.problem) {
        Problem p = *read.problem;
        p.file = source;
        m_prompts.message(this,
                          QStringLiteral("The weapon list %1 cannot be edited: %2")
                              .arg(p.file, p.lineAndReason()),
                          QString(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
        return false;
    }
    if (read.note)
        m_prompts.message(this, QStringLiteral("The weapon list %1: %2.").arg(source, *read.note), QString(),
                          Prompts::Icon::Information, Prompts::Buttons::Ok);
    m_entries = read.entries;
    m_changed = QList<bool>(m_entries.size(), false);
    lstWeap->clear();
    for (const ListEntry &e : m_entries)
        lstWeap->addItem(e.text);
    lstWeap->setCurrentRow(-1);
    txtWeap->clear();
    return true;
}

void frmEditWeap::lstWeap_Click()
{
    const int row = lstWeap->currentRow();
    if (row < 0)
        return;
    txtWeap->setText(lstWeap->item(row)->text());
    txtWeap->setFocus();
    txtWeap->selectAll();
}

void frmEditWeap::cmdChgLst_Click()
{
    const int row = lstWeap->currentRow();
    if (row < 0 || !lstWeap->item(row)->isSelected())
        return;
    const QString name = txtWeap->text();
    if (!gamelists::canHold(name)) {
        m_prompts.message(this,
                          QStringLiteral("A weapon name cannot hold a double quote: a weapon list has no "
                                         "way to store one."),
                          QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
        return;
    }
    lstWeap->item(row)->setText(name);
    m_entries[row].text = name;
    m_changed[row] = true;
}

void frmEditWeap::cmdOK_Click()
{
    const QString name = weaplist::targetName(m_weapFile, m_fileTitle);
    const QString path = m_folder + name;
    const EntryList saved = weaplist::renumbered(m_entries);
    const Status written = gamelists::write(path, saved);
    if (!written) {
        m_prompts.message(this,
                          QStringLiteral("The weapon list %1 could not be saved: %2")
                              .arg(path, written.problem().reason),
                          QString(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
        return;
    }
    m_saved = Saved{name, {}, path, saved};
    for (int p = 0; p < saved.size(); ++p)
        if (m_changed[p])
            m_saved.changed.append({p, saved[p]});
    accept();
}
