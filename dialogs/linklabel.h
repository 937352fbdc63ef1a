#pragma once

#include <QCursor>
#include <QLabel>

// The two pointers of link labels, 32 x 32 and drawn here: a pen pointing up and left for
// mail addresses (hot spot at its tip, 4, 5) and an upward arrow for websites (tip at 14, 6).
enum class LinkKind { Mail, Web };
QCursor linkCursor(LinkKind kind);

// A label that is a link: blue text, its own pointer, and a click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(LinkKind kind, QWidget *parent = nullptr);
    LinkKind kind() const { return m_kind; }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    LinkKind m_kind;
};
