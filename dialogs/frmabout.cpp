// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmabout.h"

#include "appinfo.h"
#include "artwork.h"
#include "linklabel.h"
#include "shellopen.h"
#include "twips.h"

#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// One line more than the classic box, under the description: in the program's one font
// the description takes three lines. Everything below it moves down by that much.
constexpr int kExtra = 195;
// The space, in pixels, below the last line of a text.
constexpr int kBelowText = 4;

QLabel *textLabel(QWidget *parent, const QString &name, const QString &text, int l, int t, int w,
                  int h)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The texts lie on the light panel of the picture whatever the desktop's palette is,
    // so they keep dark ink in a dark desktop too.
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(ink);
    twips::place(label, l, t, w, h);
    return label;
}

} // namespace

frmAbout::frmAbout(Shell &shell, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_shell(shell), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Quorlan"));
    setFixedSize(twips::px(5955), twips::px(3630 + kExtra));

    lblVersion = textLabel(this, QStringLiteral("lblVersion"),
                           QStringLiteral("Version ") + QLatin1String(appinfo::kVersionShort), 1680, 1680,
                           1485, 240); // a line of every face the font may be, up to the text below
    lblDescription = textLabel(
        this, QStringLiteral("lblDescription"),
        QStringLiteral("This program creates custom classes for LucasArts' Mysteries of the Sith add-on "
                       "pack.  Make sure you read the LA End-User Agreement in your MotS manual."),
        120, 1920, 5685, 450 + kExtra);
    lblDisclaimer = textLabel(this, QStringLiteral("lblDisclaimer"),
                              QStringLiteral("Quorlan is not made or supported by LucasArts. "
                                             "Use it at your own risk."),
                              120, 2520 + kExtra, 2175, 585);
    lblThanks = textLabel(this, QStringLiteral("lblThanks"),
                          QStringLiteral("Thanks to everyone who tested Quorlan, and to the artists "
                                         "who drew its pictures and icons."),
                          2400, 2520 + kExtra, 3495, 615);

    lblEmail = new LinkLabel(LinkKind::Mail, this);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    lblEmail->setText(QLatin1String(appinfo::kAuthorEmail));
    twips::place(lblEmail, 120, 3120 + kExtra, 2175, 255);
    lblWebsite = new LinkLabel(LinkKind::Web, this);
    lblWebsite->setObjectName(QStringLiteral("lblWebsite"));
    lblWebsite->setText(QLatin1String(appinfo::kAuthorWebsite));
    twips::place(lblWebsite, 120, 3360 + kExtra, 2175, 255);
    for (LinkLabel *link : {lblEmail, lblWebsite})
        link->setBackdrop(artwork::kAboutPanel);
    // A face of wider letters than the box was laid out in (under Wine, which has no Arial)
    // may need more lines for a text: what is below it moves down, and the box grows.
    // Each text keeps a little space below its last line, off the rule and the edge.
    auto more = [](const QLabel *l) { return std::max(0, l->heightForWidth(l->width()) + kBelowText - l->height()); };
    auto grow = [this](std::initializer_list<QLabel *> row, int by, std::initializer_list<QWidget *> below) {
        for (QLabel *l : row)
            l->resize(l->width(), l->height() + by);
        for (QWidget *w : below)
            w->move(w->x(), w->y() + by);
        setFixedSize(width(), height() + by);
    };
    m_below = more(lblDescription);
    grow({lblDescription}, m_below, {lblDisclaimer, lblThanks, lblEmail, lblWebsite});
    m_bottom = std::max(more(lblDisclaimer), more(lblThanks));
    grow({lblDisclaimer, lblThanks}, m_bottom, {lblEmail, lblWebsite});
    // The links' lines may be taller too; the last one keeps clear of the box's edge.
    const int linkMore = std::max(0, lblEmail->y() + lblEmail->sizeHint().height() - lblWebsite->y());
    for (LinkLabel *link : {lblEmail, lblWebsite})
        link->resize(link->width(), std::max(link->height(), link->sizeHint().height()));
    lblWebsite->move(lblWebsite->x(), lblWebsite->y() + linkMore);
    const int edge = std::max(0, lblWebsite->y() + lblWebsite->sizeHint().height() + kBelowText - height());
    m_bottom += edge;
    setFixedSize(width(), height() + edge);

    // The box itself holds the first focus, so that Enter closes it rather than opening a
    // link; Tab goes on to the links.
    setFocusPolicy(Qt::StrongFocus);

    connect(lblEmail, &LinkLabel::clicked, this,
            [this] { SendMail(this, lblEmail->text(), QString(), m_shell, m_prompts); });
    connect(lblWebsite, &LinkLabel::clicked, this,
            [this] { ShellOpen(this, lblWebsite->text(), m_shell, m_prompts); });
}

void frmAbout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), artwork::kAboutPanel);
    p.drawPixmap(0, 0, artwork::aboutPicture(devicePixelRatioF()));
    p.setPen(QColor(128, 128, 128));
    const int rule = twips::px(2400 + kExtra) + m_below;
    p.drawLine(twips::px(120), rule, twips::px(5760), rule);
    p.drawLine(twips::px(2280), rule, twips::px(2280), twips::px(3600 + kExtra) + m_below + m_bottom);
    p.setPen(QColor(60, 60, 80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmAbout::mouseReleaseEvent(QMouseEvent *e)
{
    // Labels pass their clicks on to the window; only the picture itself closes it.
    if (e->button() == Qt::LeftButton && !childAt(e->position().toPoint()))
        accept();
}

void frmAbout::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    setFocus(Qt::OtherFocusReason);
}

void frmAbout::keyPressEvent(QKeyEvent *e)
{
    // Reached only when no link has the focus (a link takes its own Enter).
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
