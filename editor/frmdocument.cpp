// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmdocument.h"

#include "appinfo.h"
#include "classfile.h"
#include "docpages.h"
#include "exportmarks.h"
#include "fields.h"
#include "icons.h"
#include "liststore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardItemModel>
#include <QTabBar>

namespace {


// The position a choice box stands at: its selected entry while the edit box shows that
// entry's text; after typing, the entry whose text was typed exactly; otherwise none.
int position(const QComboBox *c)
{
    const QString shown = c->currentText();
    const int i = c->currentIndex();
    if (i >= 0 && c->itemText(i) == shown)
        return i;
    if (shown.isEmpty())
        return -1;
    return c->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace

struct frmDocument::Impl {
    ClassDocument *document = nullptr;
    DocumentHost *host = nullptr;
    ListStore *store = nullptr;  // the shared lists, if any
    ChoiceModels models;         // what the choice boxes show
    bool ownModels = true;       // the models are this window's alone
    bool showing = false;        // the fields are being set from the document
    docpages::Controls controls;
    ExportMarks *marks = nullptr;
    QPointer<QMdiSubWindow> frame; // the MDI child window holding this one, if any
    bool closeAsked = true;        // the close box asks the host
    bool closed = false;           // the close rules have run
    // The context of every connection from the fields to the document. It goes first, so
    // that nothing the fields signal on their way out (a completer's last text, a lost
    // focus) reaches the document.
    std::unique_ptr<QObject> edits = std::make_unique<QObject>();

    void showSelectedPage(frmDocument *w);
    void followFrame(frmDocument *w);
    bool isActiveChild(const frmDocument *w) const;
    void applyCaption(frmDocument *w);
    // Shows the document's value of one field.
    void show(FieldRef ref);
    void showWeapon(int at);
    void followWeapons();
    void useModels(const ChoiceModels &next);
};

frmDocument::frmDocument(const ClassLists &lists, DocumentHost *host, QWidget *parent)
    : frmDocument(new ClassDocument(lists), host, nullptr, parent)
{
}

frmDocument::frmDocument(ClassDocument *document, DocumentHost *host, ListStore *store, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("frmDocument"));
    d->document = document;
    document->setParent(this);
    d->host = host;
    d->store = store;
    d->models = store ? store->models(document->lists()) : ChoiceModels::own(document->lists());
    d->ownModels = !d->models.shared;

    d->controls = docpages::build(*this, {d->models.weapons.get(), d->models.items.get(),
                                          d->models.maxValues.get(), d->models.ranks.get()});
    for (const FieldInfo &fi : fields::all())
        for (int i = 0; i < fi.count; ++i)
            d->show({fi.field, i});
    lblWeap->setText(document->weapListName());
    docpages::fitFont(*this);
    resize(sizeHint());

    // The user's edits go to the document: a text field's every change, also one made by
    // code; a choice box's selection and edit text, and typing into its edit box, which
    // alone of a choice's changes marks the class modified.
    for (const FieldInfo &fi : fields::all()) {
        for (int i = 0; i < fi.count; ++i) {
            const FieldRef ref{fi.field, i};
            if (fi.kind == FieldKind::Choice) {
                QComboBox *c = d->controls.combo(ref);
                auto follow = [this, c, ref] {
                    if (d->showing)
                        return;
                    d->document->setChoice(ref, position(c));
                    d->document->setTypedChoice(ref, c->currentText());
                };
                connect(c, &QComboBox::currentIndexChanged, d->edits.get(), follow);
                connect(c->lineEdit(), &QLineEdit::textChanged, d->edits.get(), follow);
                connect(c->lineEdit(), &QLineEdit::textEdited, d->edits.get(), [this, c, ref] {
                    d->document->setChoice(ref, position(c));
                    d->document->setTypedChoice(ref, c->currentText());
                    d->document->setModified(true);
                });
            } else {
                connect(d->controls.edit(ref), &QLineEdit::textChanged, d->edits.get(),
                        [this, ref](const QString &text) { d->document->setText(ref, text); });
            }
            // Leaving a field (or Enter) ends the run of typing in it: the next typing is a
            // step of its own.
            QLineEdit *edit = fi.kind == FieldKind::Choice ? d->controls.combo(ref)->lineEdit() : d->controls.edit(ref);
            connect(edit, &QLineEdit::editingFinished, d->edits.get(), [this] { d->document->closeTypingRun(); });
        }
    }
    // And the document's changes come back to the fields.
    connect(document, &ClassDocument::changed, this, [this](FieldRef ref) { d->show(ref); });
    connect(document, &ClassDocument::weapListNameChanged, lblWeap, &QLabel::setText);
    connect(document, &ClassDocument::weaponEntryChanged, this,
            [this](int position) { d->showWeapon(position); });
    connect(document, &ClassDocument::weaponsChanged, this, [this] { d->followWeapons(); });

    d->marks = new ExportMarks(document, [this](FieldRef ref) { return d->controls.widget(ref); }, this);

    connect(tbsQN, &QTabBar::currentChanged, d->edits.get(), [this] { d->showSelectedPage(this); });
    tbsQN->setCurrentIndex(0);
    d->showSelectedPage(this);
    setWindowIcon(icons::classIcon());
}

frmDocument::~frmDocument()
{
    d->edits.reset();
    // The fields go before the models they show, which may go with this window.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

ClassDocument *frmDocument::document() const
{
    return d->document;
}

void frmDocument::Impl::show(FieldRef ref)
{
    const ClassRecord &rec = document->record();
    if (fields::info(ref.field).kind == FieldKind::Choice) {
        QComboBox *c = controls.combo(ref);
        const int p = fields::choice(rec, ref);
        if (position(c) != p)
            c->setCurrentIndex(p);
    } else {
        QLineEdit *e = controls.edit(ref);
        const QString &text = fields::text(rec, ref);
        if (e->text() != text)
            e->setText(text);
    }
}

void frmDocument::Impl::showWeapon(int at)
{
    if (!ownModels) {
        // The shared models show the list file as read; this window's list now differs.
        followWeapons();
        return;
    }
    models.setWeapon(at, document->lists().weapons[at]);
}

void frmDocument::Impl::followWeapons()
{
    const ClassLists &lists = document->lists();
    if (store) {
        const ChoiceModels next = store->models(lists);
        ownModels = !next.shared;
        if (next.weapons != models.weapons)
            useModels(next);
        return;
    }
    if (models.weapons->rowCount() != lists.weapons.size()) {
        useModels(ChoiceModels::own(lists));
        return;
    }
    for (int p = 0; p < lists.weapons.size(); ++p)
        models.setWeapon(p, lists.weapons[p]);
}

// Puts other models under the choice boxes; the choices stay as the document holds them.
void frmDocument::Impl::useModels(const ChoiceModels &next)
{
    showing = true;
    for (const FieldInfo &fi : fields::all()) {
        if (fi.kind != FieldKind::Choice)
            continue;
        QStandardItemModel *m = nullptr;
        switch (fi.list) {
        case ChoiceList::Weapons: m = next.weapons.get(); break;
        case ChoiceList::Items: m = next.items.get(); break;
        case ChoiceList::MaxValues: m = next.maxValues.get(); break;
        case ChoiceList::ForceRanks: m = next.ranks.get(); break;
        case ChoiceList::None: break;
        }
        for (int i = 0; i < fi.count; ++i) {
            QComboBox *c = controls.combo({fi.field, i});
            if (c->model() == m)
                continue;
            docpages::setList(c, m);
            c->setCurrentIndex(-1);
            show({fi.field, i});
        }
    }
    models = next;
    showing = false;
}

void frmDocument::updateFileCaption()
{
    setWindowTitle(fileCaption(d->document->record(), d->document->state()));
    if (d->host)
        d->host->setMainCaption(mainCaption(windowTitle()));
}

void frmDocument::applyActivation()
{
    if (!d->host || d->closed)
        return;
    d->applyCaption(this);
}

bool frmDocument::isClosed() const
{
    return d->closed;
}

int frmDocument::pageStep(const QKeyEvent *k)
{
    const auto mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (k->key() == Qt::Key_Tab && mods == Qt::ControlModifier)
        return 1;
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
        && mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return -1;
    return 0;
}

QSize frmDocument::sizeHint() const
{
    return clientSize();
}

QSize frmDocument::clientSize()
{
    return docpages::twips(0, 0, docpages::kClientWidth, docpages::kClientHeight).size();
}

ExportMarks *frmDocument::marks() const
{
    return d->marks;
}

QWidget *frmDocument::fieldWidget(FieldRef field) const
{
    return d->controls.widget(field);
}

void frmDocument::focusField(FieldRef field)
{
    selectTab(fields::info(field.field).tab);
    if (QWidget *w = fieldWidget(field))
        w->setFocus(Qt::OtherFocusReason);
}

int frmDocument::currentTab() const
{
    return tbsQN->currentIndex();
}

void frmDocument::selectTab(int index)
{
    if (index >= 0 && index < tbsQN->count())
        tbsQN->setCurrentIndex(index);
}

void frmDocument::closeWithoutAsking()
{
    d->closeAsked = false;
    QWidget *outer = d->frame ? static_cast<QWidget *>(d->frame.data()) : this;
    if (!outer->close())
        d->closeAsked = true;
}

// The page of the selected tab comes into view and takes input; every other page lies out
// of view, disabled, so that neither it nor its fields can take the focus.
void frmDocument::Impl::showSelectedPage(frmDocument *w)
{
    QWidget *focused = QApplication::focusWidget();
    const bool focusInside = w->isAncestorOf(focused);
    const int s = w->tbsQN->currentIndex();
    const QPoint onView = docpages::twips(docpages::kPageLeft, docpages::kPageTop, 0, 0).topLeft();
    const QPoint offView = docpages::twips(docpages::kPageOffLeft, docpages::kPageTop, 0, 0).topLeft();
    // The chosen page first, so that the focus never falls out of the window.
    QWidget *chosen = w->picQN[size_t(s)];
    chosen->move(onView);
    chosen->setEnabled(true);
    for (QWidget *page : w->picQN) {
        if (page != chosen) {
            page->move(offView);
            page->setEnabled(false);
        }
    }
    // A field of a page put away hands the focus to the first field of the chosen page.
    if (focusInside && focused != w->tbsQN && !chosen->isAncestorOf(focused)) {
        for (QWidget *field : controls.focusOrder) {
            if (chosen->isAncestorOf(field)) {
                field->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

void frmDocument::Impl::followFrame(frmDocument *w)
{
    QMdiSubWindow *sub = nullptr;
    for (QWidget *p = w->parentWidget(); p && !sub; p = p->parentWidget())
        sub = qobject_cast<QMdiSubWindow *>(p);
    if (sub == frame)
        return;
    if (frame)
        QObject::disconnect(frame, nullptr, w, nullptr);
    frame = sub;
    if (!sub)
        return;
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, w,
                     [w](Qt::WindowStates before, Qt::WindowStates now) {
                         if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                             w->applyActivation();
                     });
}

bool frmDocument::Impl::isActiveChild(const frmDocument *w) const
{
    if (frame)
        return frame->windowState() & Qt::WindowActive;
    return w->isActiveWindow();
}

void frmDocument::Impl::applyCaption(frmDocument *w)
{
    if (!host)
        return;
    QWidget *outer = frame ? static_cast<QWidget *>(frame.data()) : w;
    if (outer->isMaximized()) {
        host->setMainCaption(QString::fromLatin1(appinfo::kMainCaption));
        return;
    }
    QString caption = w->windowTitle();
    if (caption.isEmpty() && frame)
        caption = frame->windowTitle();
    host->setMainCaption(mainCaption(caption));
}

bool frmDocument::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // The page keys are the window's own: they come as a key press, not as a shortcut.
        if (const int step = pageStep(static_cast<QKeyEvent *>(e))) {
            e->accept();
            if (e->type() == QEvent::KeyPress) {
                const int n = tbsQN->count();
                selectTab((currentTab() + step + n) % n);
            }
            return true;
        }
        break;
    case QEvent::ParentChange:
    case QEvent::Show:
        d->followFrame(this);
        break;
    case QEvent::WindowActivate:
        // A window of its own (not inside a multiple-document area) is active itself.
        if (!d->frame && !d->closed)
            applyActivation();
        break;
    case QEvent::Resize:
        // Maximizing and restoring change the main caption; a window in the background
        // that is resized (tiled, cascaded) leaves the active one's caption alone.
        if (!d->closed && d->isActiveChild(this))
            d->applyCaption(this);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void frmDocument::closeEvent(QCloseEvent *e)
{
    if (d->closed) {
        e->accept();
        return;
    }
    if (d->closeAsked && d->host && !d->host->mayClose(this)) {
        e->ignore();
        return;
    }
    d->closed = true;
    if (d->host)
        d->host->setMainCaption(QString::fromLatin1(appinfo::kMainCaption));
    e->accept();
    Q_EMIT closed();
}
