// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "perexport.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class ClassDocument;
class QWidget;

// The fields of a class window that would stop its export, marked as the user types: a red
// frame around the field, and the export's own message as its tooltip and accessible
// description. The problems come from the export's own check (perexport::problems), so the
// marks and the export can never disagree.
class ExportMarks : public QObject {
    Q_OBJECT
public:
    using WidgetOf = std::function<QWidget *(FieldRef)>;
    ExportMarks(ClassDocument *document, WidgetOf widgetOf, QObject *parent = nullptr);

    // The problems now, in the export's order.
    const QList<perexport::FieldProblem> &problems() const { return m_problems; }
    // Whether a field carries a mark.
    bool isMarked(FieldRef field) const;

    // Checks the class again (the document's changes do this by themselves).
    void update();

Q_SIGNALS:
    void problemsChanged();

private:
    struct Saved {
        QString toolTip, description;
        QPointer<QWidget> frame;
    };
    void mark(FieldRef field, const QString &message);
    void unmark(FieldRef field);

    ClassDocument *m_document;
    WidgetOf m_widgetOf;
    QList<perexport::FieldProblem> m_problems;
    QHash<QWidget *, Saved> m_marked; // by field widget
};
