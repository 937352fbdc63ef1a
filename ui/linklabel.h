// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QLabel>

#include <optional>

// The two pointers of link labels, 32 x 32 and drawn here: a pen pointing up and left for
// mail addresses (hot spot at its tip, 4, 5) and an upward arrow for websites (tip at 14, 6).
enum class LinkKind { Mail, Web };
QCursor linkCursor(LinkKind kind);

// The contrast ratio of two colours as screen-reading guidelines measure it: 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);
// The colour of a link on the given background: the classic pure blue where it reads well
// (a contrast of 4.5 or more), otherwise a lighter blue that does, for dark palettes.
QColor linkColour(const QColor &background);

// A label that is a link: blue text, its own pointer, and a click. An empty one is no
// link: it raises no click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(LinkKind kind, QWidget *parent = nullptr);
    LinkKind kind() const { return m_kind; }
    // The colour the link is read against when it lies on a picture rather than on the
    // window's own background.
    void setBackdrop(const QColor &colour);

Q_SIGNALS:
    void clicked();

protected:
    void changeEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool isEmptyLink() const;
    void followPalette();
    LinkKind m_kind;
    std::optional<QColor> m_backdrop;
};
