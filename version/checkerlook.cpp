// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkerlook.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>

namespace {

// Qt's Windows styles give a tooltip the theme's text colour when it is polished, after
// the tooltip palette was set, and under Wine that colour is light grey on the palette's
// white: tooltips are given the palette's tooltip colours after the style's polish.
class TipStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void polish(QWidget *w) override
    {
        QProxyStyle::polish(w);
        if (w->inherits("QTipLabel"))
            w->setPalette(checkerlook::toolTipPalette(QApplication::palette()));
    }
    using QProxyStyle::polish;
};

} // namespace

namespace checkerlook {

QFont font()
{
    QFont f;
    // Under Wine, where the Windows faces are missing, not Liberation Sans: Wine draws it
    // without its capital I at this size.
#if defined(Q_OS_WIN)
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                   QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
#else
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
#endif
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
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
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
            tip.setColor(group, role, text);
    }
    return tip;
}

void apply(QApplication &app)
{
    // The proxy keeps the platform style's name and draws everything as it does.
    QApplication::setStyle(new TipStyle(QStyleFactory::create(QApplication::style()->name())));
    // Tooltips and message boxes are top-level windows, which do not take the dialog's
    // font; on Windows they have fonts of their own from the system's settings (set again by
    // every QApplication::setStyle), which under Wine are a serif face.
    const QFont f = font();
    for (const char *kind : {"QTipLabel", "QMessageBox"})
        app.setFont(f, kind);
    QToolTip::setPalette(toolTipPalette(QApplication::palette()));
}

} // namespace checkerlook
