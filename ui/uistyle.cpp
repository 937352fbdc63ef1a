// SPDX-License-Identifier: GPL-3.0-or-later
#include "uistyle.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QToolTip>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionFocusRect>

#include <memory>

namespace {

// The platform's style, with frames drawn the classic way: the caption on the frame's top
// line. Qt's Windows style draws them so; it draws the frames here and nothing else. (A
// style sheet would do the same but makes every widget of the program slower to build.)
class FrameStyle : public QProxyStyle {
public:
    explicit FrameStyle(QStyle *base)
        : QProxyStyle(base), m_frames(QStyleFactory::create(QStringLiteral("Windows"))),
          m_dottedFocus(base && base->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
    {
    }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                            const QWidget *w) const override
    {
        if (cc == CC_GroupBox && m_frames)
            return m_frames->drawComplexControl(cc, opt, p, w);
        QProxyStyle::drawComplexControl(cc, opt, p, w);
    }

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *w) const override
    {
        if (cc == CC_GroupBox && m_frames)
            return m_frames->subControlRect(cc, opt, sc, w);
        return QProxyStyle::subControlRect(cc, opt, sc, w);
    }

    QStyle::SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex *opt,
                                             const QPoint &pt, const QWidget *w) const override
    {
        if (cc == CC_GroupBox && m_frames)
            return m_frames->hitTestComplexControl(cc, opt, pt, w);
        return QProxyStyle::hitTestComplexControl(cc, opt, pt, w);
    }

    // Fusion shows a button's focus only by the colour of its outline, which a default
    // button has anyway: a dialog's Ok looked the same with the focus as without it. A
    // button with the keyboard's focus gets the classic dotted rectangle inside as well.
    //
    // Fusion highlights a menu bar's title only while its menu is open: after Esc closed
    // the menu the keyboard stayed in the menu bar with nothing to show it. While the menu
    // bar has the keyboard, its current title is highlighted, as on Windows.
    void drawControl(ControlElement element, const QStyleOption *opt, QPainter *p,
                     const QWidget *w) const override
    {
        if (element == CE_MenuBarItem && m_dottedFocus && w && w->hasFocus() && (opt->state & State_Selected)
            && !(opt->state & State_Sunken)) {
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(opt)) {
                QStyleOptionMenuItem shown = *item;
                shown.state |= State_Sunken;
                QProxyStyle::drawControl(element, &shown, p, w);
                return;
            }
        }
        QProxyStyle::drawControl(element, opt, p, w);
        if (element == CE_PushButton && m_frames && m_dottedFocus
            && (opt->state & State_HasFocus) && (opt->state & State_KeyboardFocusChange)) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*opt);
            focus.rect = opt->rect.adjusted(4, 4, -4, -4);
            m_frames->drawPrimitive(PE_FrameFocusRect, &focus, p, w);
        }
    }

    // Qt's Windows styles give a tooltip the theme's text colour, which under Wine is light
    // grey (on the palette's white): tooltips take the palette's tooltip colours instead.
    void polish(QWidget *w) override
    {
        QProxyStyle::polish(w);
        if (w->inherits("QTipLabel"))
            w->setPalette(uistyle::toolTipPalette(QApplication::palette()));
    }
    using QProxyStyle::polish;

    // The toolbar's buttons side by side without a gap, as the classic toolbar has them:
    // all of them fit the main window at its first size.
    int pixelMetric(PixelMetric metric, const QStyleOption *opt, const QWidget *w) const override
    {
        if (metric == PM_ToolBarItemSpacing)
            return 0;
        return QProxyStyle::pixelMetric(metric, opt, w);
    }

private:
    std::unique_ptr<QStyle> m_frames;
    bool m_dottedFocus; // the base style shows no focus of its own on default buttons
};

} // namespace

namespace uistyle {

QStringList families()
{
#if defined(Q_OS_WIN)
    // Arial is on every Windows. Liberation Sans has its widths, but Wine (which takes the
    // Linux fonts when Arial is missing) draws it without its capital I at this size, so
    // after Arial come the faces Wine draws whole: Nimbus Sans, also with Arial's widths,
    // then DejaVu Sans. Without any of them Windows would pick a serif face.
    return {QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")};
#else
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
            QStringLiteral("DejaVu Sans")};
#endif
}

QFont font()
{
    const QStringList faces = families();
    QFont f(faces.constFirst());
    f.setFamilies(faces);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    return f;
}

QPalette toolTipPalette(const QPalette &palette)
{
    // The tip is drawn in the palette's window and text roles, in whichever colour group
    // the tip window is in: every group takes the tooltip colours.
    QPalette tip = palette;
    const QColor base = palette.color(QPalette::Active, QPalette::ToolTipBase);
    const QColor text = palette.color(QPalette::Active, QPalette::ToolTipText);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::ToolTipBase})
            tip.setColor(group, role, base);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                               QPalette::ToolTipText})
            tip.setColor(group, role, text);
    }
    return tip;
}

void apply(QApplication &app)
{
    app.setFont(font());
    // The proxy keeps the platform style's name, so styles made from that name elsewhere
    // (the class windows' own small proxies) stay the same style.
    QApplication::setStyle(new FrameStyle(QStyleFactory::create(QApplication::style()->name())));
    // The platform may give some kinds of widgets fonts of their own (on Windows: menus,
    // message boxes, tool tips, the status bar, from the system's settings; set again by
    // every QApplication::setStyle), which the application font does not replace: where it
    // did, those get the one font too. (Only there: a kind with a font of its own no longer
    // follows its parent's font.)
    for (const char *kind : {"QMenu", "QMenuBar", "QMessageBox", "QTipLabel", "QStatusBar", "QMdiSubWindowTitleBar",
                             "QDockWidgetTitle", "QHeaderView", "QAbstractItemView"})
        if (QApplication::font(kind) != font())
            app.setFont(font(), kind);
    // Tooltips in the palette's tooltip colours. Qt's Windows theme gives them the system's
    // own, which under Wine are light grey letters on white.
    QToolTip::setPalette(toolTipPalette(QApplication::palette()));
}

} // namespace uistyle
