// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmoptions.h"

#include "paths.h"

#include "buttonkeys.h"
#include "frmdir.h"
#include "twips.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

QLineEdit *field(QWidget *parent, const QString &name, const QString &accessible, const QString &caption,
                 int captionLeft, int left, int top, int width)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QStringLiteral("lbl") + name.mid(3) + (name.startsWith(QLatin1String("txtDef")) ? QStringLiteral("L") : QString()));
    // At the field's own top and height, its text in line with the field's.
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    twips::place(label, captionLeft, top, left - captionLeft - 60, 285);
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(appsettings::kMaxTextLength);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    twips::place(edit, left, top, width, 285);
    return edit;
}

// The program's own folder chooser.
class DirDialog : public FolderChooser {
public:
    void choose(frmOptions &dialog, int index) override
    {
        frmDir chooser(dialog.dirFields(), &dialog);
        chooser.SetDir(index);
        chooser.exec();
    }
};

FolderChooser &dirDialog()
{
    static DirDialog chooser;
    return chooser;
}

} // namespace

frmOptions::frmOptions(ModuleValues &values, QWidget *parent)
    : frmOptions(values, dirDialog(), parent)
{
}

frmOptions::frmOptions(ModuleValues &values, FolderChooser &folders, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_values(values), m_folders(folders)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(twips::px(6150), twips::px(3465));

    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    twips::place(tbsOptions, 120, 120, 5895, 2805);
    for (int k = 0; k < 2; ++k) {
        picOptions[size_t(k)] = new QWidget;
        picOptions[size_t(k)]->setObjectName(QStringLiteral("picOptions_%1").arg(k));
    }
    tbsOptions->addTab(picOptions[0], QStringLiteral("Author Info"));
    tbsOptions->addTab(picOptions[1], QStringLiteral("Defaults"));

    fraAuthInfo = new QGroupBox(QStringLiteral("Author Info"), picOptions[0]);
    fraAuthInfo->setObjectName(QStringLiteral("fraAuthInfo"));
    twips::place(fraAuthInfo, 90, 90, 5520, 2154);
    txtAuthName = field(fraAuthInfo, QStringLiteral("txtAuthName"), QStringLiteral("Name"),
                        QStringLiteral("Name:"), 240, 1560, 360, 2415);
    txtAuthEmail = field(fraAuthInfo, QStringLiteral("txtAuthEmail"), QStringLiteral("E-mail Address"),
                         QStringLiteral("E-mail Address:"), 240, 1560, 840, 2415);
    txtAuthWebsite = field(fraAuthInfo, QStringLiteral("txtAuthWebsite"), QStringLiteral("Website"),
                           QStringLiteral("Website:"), 240, 1560, 1320, 2415);
    txtAuthName->setText(QStringLiteral("Your Name Here"));
    txtAuthEmail->setText(QStringLiteral("Your E-mail addy Here"));
    txtAuthWebsite->setText(QStringLiteral("http://"));

    fraSample2 = new QGroupBox(QStringLiteral("Open/Save"), picOptions[1]);
    fraSample2->setObjectName(QStringLiteral("fraSample2"));
    twips::place(fraSample2, 90, 90, 5520, 2085);
    txtDefOpenDir = field(fraSample2, QStringLiteral("txtDefOpenDir"), QStringLiteral("Open Directory"),
                          QStringLiteral("Open Directory:"), 240, 1800, 360, 3255);
    txtDefSaveDir = field(fraSample2, QStringLiteral("txtDefSaveDir"), QStringLiteral("Save Directory"),
                          QStringLiteral("Save Directory:"), 240, 1800, 720, 3255);
    txtDefExtDir = field(fraSample2, QStringLiteral("txtDefExtDir"), QStringLiteral("Extraction Directory"),
                         QStringLiteral("Extraction Directory:"), 240, 1800, 1080, 3255);
    const std::array<QLineEdit *, 3> dirs = dirFields();
    const char *dirNames[] = {"Open Directory", "Save Directory", "Extraction Directory"};
    for (int i = 0; i < 3; ++i) {
        // The folders are shown, and changed only through the chooser beside each.
        dirs[size_t(i)]->setEnabled(false);
        cmdShowDir[size_t(i)] = new QPushButton(QStringLiteral("..."), fraSample2);
        cmdShowDir[size_t(i)]->setObjectName(QStringLiteral("cmdShowDir_%1").arg(i));
        cmdShowDir[size_t(i)]->setAccessibleName(QStringLiteral("Choose ") + QLatin1String(dirNames[i]));
        cmdShowDir[size_t(i)]->setAutoDefault(false);
        buttonkeys::clickOnEnter(cmdShowDir[size_t(i)]); // Enter opens the chooser, not OK
        twips::place(cmdShowDir[size_t(i)], 5160, 360 + 360 * i, 255, 255);
        connect(cmdShowDir[size_t(i)], &QPushButton::clicked, this, [this, i] { m_folders.choose(*this, i); });
    }

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    twips::place(cmdOk, 2490, 3015, 1095, 375);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    twips::place(cmdCancel, 3720, 3015, 1095, 375);
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    twips::place(cmdApply, 4920, 3015, 1095, 375);
    connect(cmdOk, &QPushButton::clicked, this, &frmOptions::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);

    // A longer value read from the settings is shown whole (a field cuts what is longer
    // than its limit): only what the user types is bounded.
    const std::pair<QLineEdit *, const QString *> loaded[] = {
        {txtAuthName, &values.AuthInfoName},     {txtAuthEmail, &values.AuthInfoEmail},
        {txtAuthWebsite, &values.AuthInfoWebsite}, {txtDefOpenDir, &values.DefOpenDir},
        {txtDefSaveDir, &values.DefSaveDir},     {txtDefExtDir, &values.DefExtDir}};
    for (const auto &[edit, value] : loaded)
        edit->setMaxLength(std::max(appsettings::kMaxTextLength, int(std::min<qsizetype>(value->size(), INT_MAX))));
    // Load: the author texts when set, else the fields keep their prompts; the folders always.
    if (!values.AuthInfoName.isEmpty())
        txtAuthName->setText(values.AuthInfoName);
    if (!values.AuthInfoEmail.isEmpty())
        txtAuthEmail->setText(values.AuthInfoEmail);
    if (!values.AuthInfoWebsite.isEmpty())
        txtAuthWebsite->setText(values.AuthInfoWebsite);
    txtDefOpenDir->setText(values.DefOpenDir);
    txtDefSaveDir->setText(values.DefSaveDir);
    txtDefExtDir->setText(values.DefExtDir);

    txtAuthName->setFocus();
}

void frmOptions::keyPressEvent(QKeyEvent *e)
{
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from anywhere in the dialog, wrapping round;
    // inside the pages the tab widget does it itself.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        const int n = tbsOptions->count();
        const int step = (mods & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab ? n - 1 : 1;
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + step) % n);
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmOptions::cmdApply_Click()
{
    m_values.AuthInfoName = txtAuthName->text();
    m_values.AuthInfoEmail = txtAuthEmail->text();
    m_values.AuthInfoWebsite = txtAuthWebsite->text();
    // A folder typed relative to this run's working folder is kept as the folder it names now.
    m_values.DefOpenDir = mdlQN::absolutePath(txtDefOpenDir->text());
    m_values.DefSaveDir = mdlQN::absolutePath(txtDefSaveDir->text());
    m_values.DefExtDir = mdlQN::absolutePath(txtDefExtDir->text());
}

void frmOptions::cmdOk_Click()
{
    cmdApply_Click();
    accept();
}

