// SPDX-License-Identifier: GPL-3.0-or-later
#include "docpages.h"

#include "frmdocument.h"
#include "twips.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProxyStyle>
#include <QTabBar>

#include <limits>

namespace docpages {

namespace {

using enum Field;

// Field widths and heights shared by many rows.
constexpr int kNumW = 495, kEditH = 285, kComboH = 315, kLabelH = 255;
// Frames of the numbered groups on the two inventory pages.
constexpr int kGroupW = 3015, kGroupH = 975, kGroupTop = 240, kGroupStep = 1080;
// The window's font is the program's one font (the application's); only where a caption
// would not fit in it (a desktop without that face) is it made smaller, in quarter points.
constexpr qreal kSmallestFontPoints = 6.0, kFontStep = 0.25;

// The tab strip lays its five captions in the strip's width: tabs as narrow as the
// classic strip's, whose padding is well under the usual style's.
constexpr int kTabPadding = 8;

class TabStripStyle : public QProxyStyle {
public:
    TabStripStyle() : QProxyStyle(QApplication::style()->name()) {}
    int pixelMetric(PixelMetric m, const QStyleOption *opt, const QWidget *w) const override
    {
        if (m == PM_TabBarTabHSpace)
            return kTabPadding;
        return QProxyStyle::pixelMetric(m, opt, w);
    }
};

// The tab strip as tall as its tabs, its panel filling the rest of the strip's area.
void placeStrip(frmDocument &w)
{
    const QRect strip = twips(120, 120, 7455, 6255);
    const int tabH = w.tbsQN->sizeHint().height();
    w.tbsQN->setGeometry(strip.left(), strip.top(), strip.width(), tabH);
    if (auto *panel = w.findChild<QFrame *>(QStringLiteral("tbsQNPanel")))
        panel->setGeometry(strip.left(), strip.top() + tabH - 1, strip.width(),
                           strip.height() - tabH + 1);
}

// The stand-in completer of the boxes whose own is not made yet: it has no list and so
// never completes. Set on a box's edit box before the box takes it, it keeps QComboBox from
// making its default completer there; one stand-in serves every box of a window.
const char *const kDormant = "dormantCompleter";

bool isDormant(const QCompleter *c)
{
    return c && c->objectName() == QLatin1String(kDormant);
}

// Makes a box's completer as it first takes the focus, before its edit box sees the focus
// (which is when the edit box starts listening to its completer).
class CompleterOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn)
            if (auto *box = qobject_cast<QComboBox *>(watched)) {
                completer(box);
                box->removeEventFilter(this);
            }
        return false;
    }
};

class Builder {
public:
    Builder(frmDocument &w, const Models &m) : w_(w), m_(m)
    {
        c_.byField.resize(fields::all().size());
        for (const FieldInfo &fi : fields::all())
            c_.byField[size_t(fi.field)].resize(size_t(fi.count), nullptr);
    }

    Controls run()
    {
        dormant_ = new QCompleter(&w_);
        dormant_->setObjectName(QString::fromLatin1(kDormant));
        dormant_->setCompletionMode(QCompleter::InlineCompletion);
        onFocus_ = new CompleterOnFocus(&w_);
        w_.tbsQN = new QTabBar(&w_);
        w_.tbsQN->setObjectName(QStringLiteral("tbsQN"));
        w_.tbsQN->setAccessibleName(QStringLiteral("Class pages"));
        w_.tbsQN->setDrawBase(false);
        w_.tbsQN->setExpanding(false);
        w_.tbsQN->setUsesScrollButtons(false);
        w_.tbsQN->setElideMode(Qt::ElideNone);
        auto *style = new TabStripStyle;
        style->setParent(w_.tbsQN);
        w_.tbsQN->setStyle(style);
        for (const QString &caption : fields::tabCaptions())
            w_.tbsQN->addTab(caption);

        // The strip's panel, behind the pages.
        panel_ = new QFrame(&w_);
        panel_->setObjectName(QStringLiteral("tbsQNPanel"));
        panel_->setFrameShape(QFrame::StyledPanel);
        panel_->setFrameShadow(QFrame::Raised);

        for (int i = 0; i < fields::kTabs; ++i) {
            auto *page = new QWidget(&w_);
            page->setObjectName(QStringLiteral("picQN_%1").arg(i));
            page->setGeometry(twips(kPageOffLeft, kPageTop, kPageWidth, kPageHeight));
            w_.picQN[size_t(i)] = page;
        }
        generalPage(w_.picQN[0]);
        pairsPage(w_.picQN[1]);
        modifiersPage(w_.picQN[2]);
        maxValuesPage(w_.picQN[3]);
        forcePage(w_.picQN[4]);

        w_.lblWeap = new QLabel(gamelists::kWeapons, &w_);
        w_.lblWeap->setObjectName(QStringLiteral("lblWeap"));
        w_.lblWeap->setTextFormat(Qt::PlainText); // a list file's name
        w_.lblWeap->setGeometry(twips(240, 6480, 615, 15));
        w_.lblWeap->setVisible(false);

        focusOrder();
        panel_->lower();
        placeStrip(w_);
        return std::move(c_);
    }

private:
    QLabel *label(QWidget *parent, const QString &text, QRect r)
    {
        auto *l = new QLabel(text, parent);
        l->setGeometry(r);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    }

    QLineEdit *edit(QWidget *parent, FieldRef ref, QRect r)
    {
        auto *e = new QLineEdit(parent);
        // No field has a length limit: QLineEdit's default of 32,767 characters would cut
        // a longer text from a class file when it is shown, and so when it is saved.
        e->setMaxLength(std::numeric_limits<int>::max());
        e->setGeometry(r);
        named(e, ref);
        return e;
    }

    QComboBox *combo(QWidget *parent, FieldRef ref, QRect r)
    {
        auto *c = new QComboBox(parent);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(16);
        // The list first, so that the edit box's completer, when it is made, is made on that list.
        switch (fields::info(ref.field).list) {
        case ChoiceList::Weapons: c->setModel(m_.weapons); break;
        case ChoiceList::Items: c->setModel(m_.items); break;
        case ChoiceList::MaxValues: c->setModel(m_.maxValues); break;
        case ChoiceList::ForceRanks: c->setModel(m_.ranks); break;
        case ChoiceList::None: break;
        }
        // Editable through its own edit box: setEditable() would first build the list's
        // popup for a box that is not editable yet, which the box builds when it first
        // opens anyway.
        auto *le = new QLineEdit(c);
        le->setMaxLength(std::numeric_limits<int>::max()); // as long as a list entry is
        le->setPalette(c->palette());
        le->setCompleter(dormant_);
        c->setLineEdit(le);
        c->installEventFilter(onFocus_);
        // A placeholder keeps the box from selecting its first entry on its own.
        c->setPlaceholderText(prompt(ref.field));
        c->lineEdit()->setPlaceholderText(prompt(ref.field));
        c->setCurrentIndex(-1);
        // Every entry is one line of text: the list measures one, not each of a long list
        // (every font change of the window would measure them all again).
        if (auto *list = qobject_cast<QListView *>(c->view()))
            list->setUniformItemSizes(true);
        c->setGeometry(r);
        named(c, ref);
        return c;
    }

    void named(QWidget *wgt, FieldRef ref)
    {
        wgt->setObjectName(fields::objectName(ref));
        wgt->setAccessibleName(fields::accessibleName(ref));
        c_.byField[size_t(ref.field)][size_t(ref.index)] = wgt;
    }

    QGroupBox *frame(QWidget *parent, const QString &title, QRect r, const QString &name)
    {
        auto *f = new QGroupBox(title, parent);
        f->setObjectName(name);
        f->setGeometry(r);
        return f;
    }

    void generalPage(QWidget *p)
    {
        label(p, fields::caption({txtParam00}), twips(120, 840, 975, kLabelH));
        w_.txtParam00 = edit(p, {txtParam00}, twips(1200, 840, 255, kEditH));
        label(p, fields::caption({txtClsName}), twips(120, 1320, 975, kLabelH));
        w_.txtClsName = edit(p, {txtClsName}, twips(120, 1560, 2295, kEditH));
        label(p, fields::caption({txtClsVers}), twips(2520, 1320, 1215, kLabelH));
        w_.txtClsVers = edit(p, {txtClsVers}, twips(2520, 1560, 975, kEditH));
        label(p, fields::caption({txtClsDesc}), twips(120, 1920, 2655, kLabelH));
        for (int i = 0; i < 3; ++i)
            w_.txtClsDesc[size_t(i)] = edit(p, {txtClsDesc, i}, twips(120, 2160 + 360 * i, 6975, kEditH));
        label(p, fields::caption({cmbDefWeap}), twips(120, 3600, 1455, kLabelH));
        w_.cmbDefWeap = combo(p, {cmbDefWeap}, twips(1680, 3600, 1695, kComboH));
    }

    // One numbered group of the two inventory pages: an item over its number.
    template <size_t N>
    void groups(QWidget *p, const QString &frameName, Field item, Field number, int k,
                int left, std::array<QComboBox *, N> &items, std::array<QLineEdit *, N> &numbers)
    {
        QGroupBox *f = frame(p, QStringLiteral("Group #%1").arg(k + 1),
                             twips(left, kGroupTop + kGroupStep * (k % 5), kGroupW, kGroupH),
                             QStringLiteral("%1_%2").arg(frameName).arg(k));
        label(f, fields::caption({item, k}), twips(120, 240, 1215, kLabelH));
        label(f, fields::caption({number, k}), twips(120, 600, 1455, kLabelH));
        items[size_t(k)] = combo(f, {item, k}, twips(960, 240, 1935, kComboH));
        numbers[size_t(k)] = edit(f, {number, k}, twips(960, 600, kNumW, kEditH));
    }

    void pairsPage(QWidget *p)
    {
        for (int k = 0; k < ClassRecord::kItems; ++k)
            groups(p, QStringLiteral("fraInvNumCt"), cmbItem, txtNum, k, k < 5 ? 120 : 3480,
                   w_.cmbItem, w_.txtNum);
    }

    void maxValuesPage(QWidget *p)
    {
        for (int k = 0; k < ClassRecord::kMaxValues; ++k)
            groups(p, QStringLiteral("fraInvMaxVal"), cmbInv, txtMaxVal, k, 120, w_.cmbInv,
                   w_.txtMaxVal);
    }

    // A label and its number field on one row; the label reaches up to the field.
    QLineEdit *row(QWidget *parent, Field f, int labelX, int fieldX, int y)
    {
        label(parent, fields::caption({f}), twips(labelX, y, fieldX - labelX, kLabelH));
        return edit(parent, {f}, twips(fieldX, y, kNumW, kEditH));
    }

    void modifiersPage(QWidget *p)
    {
        QGroupBox *dmg = frame(p, QStringLiteral("Damage Modifiers"), twips(120, 120, 6975, 2295),
                               QStringLiteral("fraDamageMod"));
        w_.txtParam22 = row(dmg, txtParam22, 600, 2040, 360);
        w_.txtParam23 = row(dmg, txtParam23, 600, 2040, 840);
        w_.txtParam24 = row(dmg, txtParam24, 600, 2040, 1320);
        w_.txtParam25 = row(dmg, txtParam25, 600, 2040, 1800);
        w_.txtParam26 = row(dmg, txtParam26, 3720, 5280, 360);
        w_.txtParam27 = row(dmg, txtParam27, 3720, 5280, 840);
        w_.txtParam28 = row(dmg, txtParam28, 3720, 5280, 1320);

        QGroupBox *chr = frame(p, QStringLiteral("Character Modifiers"), twips(120, 2520, 6975, 735),
                               QStringLiteral("fraCharMod"));
        // The captions keep the space from their fields that the others have: the given
        // places had "Maximum Rotation:" and "Minimum Mana:" touch them.
        w_.txtParam40 = row(chr, txtParam40, 240, 1755, 360);
        w_.txtParam41 = row(chr, txtParam41, 2520, 4080, 360);
        w_.txtParam120 = row(chr, txtParam120, 4845, 6165, 360);

        QGroupBox *fp = frame(p, QStringLiteral("Force Power Effect Modifiers"),
                              twips(120, 3360, 6975, 2295), QStringLiteral("fraFPMod"));
        w_.txtParam30 = row(fp, txtParam30, 600, 3120, 360);
        w_.txtParam31 = row(fp, txtParam31, 600, 3120, 720);
        w_.txtParam32 = row(fp, txtParam32, 600, 3120, 1080);
        w_.txtParam33 = row(fp, txtParam33, 600, 3120, 1440);
        w_.txtParam34 = row(fp, txtParam34, 600, 3120, 1800);
        // The two captions over the boxes are a little wider than the boxes (nothing lies to
        // their right), so that they show whole in the program's font.
        constexpr int kNonPullableCaptionW = 1935;
        label(fp, fields::caption({cmbParam38}), twips(4320, 480, kNonPullableCaptionW, kLabelH));
        w_.cmbParam38 = combo(fp, {cmbParam38}, twips(4320, 720, 1815, kComboH));
        label(fp, fields::caption({cmbParam39}), twips(4320, 1320, kNonPullableCaptionW, kLabelH));
        w_.cmbParam39 = combo(fp, {cmbParam39}, twips(4320, 1560, 1815, kComboH));
    }

    void forcePage(QWidget *p)
    {
        for (int k = 0; k < ClassRecord::kForcePowers; ++k) {
            const bool right = k >= 9;
            const int top = 240 + 360 * (k % 9);
            QLabel *l = label(p, fields::caption({cmbFPVal, k}),
                              twips(right ? 3360 : 120, top, k == 17 ? 1695 : 1455, kLabelH));
            l->setObjectName(QStringLiteral("lblParam119_%1").arg(k));
            w_.cmbFPVal[size_t(k)] =
                combo(p, {cmbFPVal, k}, twips(right ? 5160 : 1680, top, kNumW, kComboH));
        }
    }

    void focusOrder()
    {
        auto &o = c_.focusOrder;
        o = {w_.txtParam00, w_.txtClsName, w_.txtClsVers};
        o.insert(o.end(), w_.txtClsDesc.begin(), w_.txtClsDesc.end());
        o.push_back(w_.cmbDefWeap);
        for (int k = 0; k < ClassRecord::kItems; ++k) {
            o.push_back(w_.cmbItem[size_t(k)]);
            o.push_back(w_.txtNum[size_t(k)]);
        }
        for (QWidget *e : {w_.txtParam22, w_.txtParam23, w_.txtParam24, w_.txtParam25,
                           w_.txtParam26, w_.txtParam27, w_.txtParam28, w_.txtParam40,
                           w_.txtParam41, w_.txtParam120, w_.txtParam30, w_.txtParam31,
                           w_.txtParam32, w_.txtParam33, w_.txtParam34})
            o.push_back(e);
        o.push_back(w_.cmbParam38);
        o.push_back(w_.cmbParam39);
        for (int k = 0; k < ClassRecord::kMaxValues; ++k) {
            o.push_back(w_.cmbInv[size_t(k)]);
            o.push_back(w_.txtMaxVal[size_t(k)]);
        }
        o.insert(o.end(), w_.cmbFPVal.begin(), w_.cmbFPVal.end());
        o.push_back(w_.tbsQN);
        for (size_t i = 1; i < o.size(); ++i)
            QWidget::setTabOrder(o[i - 1], o[i]);
    }

    QCompleter *dormant_ = nullptr;
    CompleterOnFocus *onFocus_ = nullptr;
    frmDocument &w_;
    const Models &m_;
    Controls c_;
    QFrame *panel_ = nullptr;
};

// Whether every caption shows whole in the window's current font.
bool captionsFit(frmDocument &w)
{
    const QFontMetricsF fm(w.font());
    for (QLabel *l : w.findChildren<QLabel *>()) {
        if (l == w.lblWeap)
            continue;
        if (fm.height() > l->height())
            return false;
        // Free width: up to the label's right edge or the first field beside it.
        int right = l->geometry().right();
        for (QObject *o : l->parent()->children()) {
            auto *sib = qobject_cast<QWidget *>(o);
            if (!sib || sib == l || qobject_cast<QLabel *>(sib))
                continue;
            const QRect g = sib->geometry();
            if (g.left() > l->x() && g.top() < l->geometry().bottom() && g.bottom() > l->y())
                right = std::min(right, g.left() - 1);
        }
        if (fm.horizontalAdvance(l->text()) > right - l->x() + 1)
            return false;
    }
    for (QGroupBox *g : w.findChildren<QGroupBox *>()) {
        if (fm.horizontalAdvance(g->title()) + 2 * fm.averageCharWidth() > g->width())
            return false;
    }
    // Without scroll buttons the strip asks for the width of all its tabs.
    return w.tbsQN->sizeHint().width() <= w.tbsQN->width();
}

} // namespace

QRect twips(int left, int top, int width, int height)
{
    return ::twips::rect(left, top, width, height);
}

QLineEdit *Controls::edit(FieldRef ref) const
{
    return qobject_cast<QLineEdit *>(widget(ref));
}

QComboBox *Controls::combo(FieldRef ref) const
{
    return qobject_cast<QComboBox *>(widget(ref));
}

QString prompt(Field f)
{
    switch (f) {
    case cmbDefWeap:
    case cmbParam38:
    case cmbParam39: return QStringLiteral("Select One...");
    case cmbItem:
    case cmbInv: return QStringLiteral("Select One");
    case cmbFPVal: return QStringLiteral("0");
    default: break;
    }
    return QString();
}

QCompleter *completer(QComboBox *box)
{
    QLineEdit *edit = box->lineEdit();
    if (!edit)
        return nullptr;
    if (isDormant(edit->completer())) {
        // Qt's own default completer of an editable box.
        auto *c = new QCompleter(box->model(), edit);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        c->setCompletionMode(QCompleter::InlineCompletion);
        c->setCompletionColumn(box->modelColumn());
        box->setCompleter(c);
    }
    return edit->completer();
}

void setList(QComboBox *box, QAbstractItemModel *model)
{
    // QComboBox hands its new list to the completer it has: the shared stand-in must keep
    // none.
    QLineEdit *edit = box->lineEdit();
    QCompleter *dormant = edit && isDormant(edit->completer()) ? edit->completer() : nullptr;
    if (dormant)
        edit->setCompleter(nullptr);
    box->setModel(model);
    if (dormant)
        edit->setCompleter(dormant);
}

Controls build(frmDocument &w, const Models &models)
{
    Builder b(w, models);
    return b.run();
}

void fitFont(frmDocument &w)
{
    QFont f = QApplication::font();
    w.setFont(f);
    if (f.pointSizeF() > 0) {
        for (qreal pt = f.pointSizeF() - kFontStep; pt >= kSmallestFontPoints && !captionsFit(w); pt -= kFontStep) {
            f.setPointSizeF(pt);
            w.setFont(f);
        }
    }
    placeStrip(w); // the strip's height follows its font
}

} // namespace docpages
