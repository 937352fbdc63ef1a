// SPDX-License-Identifier: GPL-3.0-or-later
#include "exportmarks.h"

#include "classdocument.h"
#include "plaintext.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {

// A red frame drawn over a field: a child of the field that follows its size and lets
// every mouse event through to it. (A style sheet would restyle the field and everything
// it holds on every change of the mark.)
class ProblemFrame : public QWidget {
public:
    explicit ProblemFrame(QWidget *field) : QWidget(field)
    {
        setObjectName(QStringLiteral("exportProblemFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(field->rect());
        field->installEventFilter(this);
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == parent() && e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(0xd0, 0x10, 0x10), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

ExportMarks::ExportMarks(ClassDocument *document, WidgetOf widgetOf, QObject *parent)
    : QObject(parent), m_document(document), m_widgetOf(std::move(widgetOf))
{
    connect(document, &ClassDocument::exportProblemsChanged, this, &ExportMarks::update);
    update();
}

bool ExportMarks::isMarked(FieldRef field) const
{
    QWidget *w = m_widgetOf(field);
    return w && m_marked.contains(w);
}

void ExportMarks::update()
{
    const QList<perexport::FieldProblem> &now = m_document->exportProblems();
    const QList<perexport::FieldProblem> &cautions = m_document->exportCautions();
    // One mark a field, with every message of it.
    QList<FieldRef> order;
    QHash<FieldRef, QStringList> messages;
    for (const auto *list : {&now, &cautions})
        for (const perexport::FieldProblem &p : *list) {
            if (!messages.contains(p.field))
                order << p.field;
            messages[p.field] << p.message();
        }
    for (const auto *list : {&m_problems, &m_cautions})
        for (const perexport::FieldProblem &p : *list)
            if (!messages.contains(p.field))
                unmark(p.field);
    for (const FieldRef &f : std::as_const(order))
        mark(f, messages.value(f).join(QLatin1Char('\n')));
    m_problems = now;
    m_cautions = cautions;
}

void ExportMarks::mark(FieldRef field, const QString &message)
{
    QWidget *w = m_widgetOf(field);
    if (!w)
        return;
    auto it = m_marked.find(w);
    if (it == m_marked.end()) {
        it = m_marked.insert(w, Saved{w->toolTip(), w->accessibleDescription(), new ProblemFrame(w)});
    }
    // The message quotes the field's text, which may come from a file: never rich text.
    const QString tip = plaintext::toolTip(message);
    if (w->toolTip() != tip) {
        w->setToolTip(tip);
        w->setAccessibleDescription(message);
    }
}

void ExportMarks::unmark(FieldRef field)
{
    QWidget *w = m_widgetOf(field);
    const auto it = w ? m_marked.find(w) : m_marked.end();
    if (it == m_marked.end())
        return;
    w->setToolTip(it->toolTip);
    w->setAccessibleDescription(it->description);
    delete it->frame.data();
    m_marked.erase(it);
}
