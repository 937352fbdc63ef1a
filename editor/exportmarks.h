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
// marks and the export can never disagree. The same marks show what the export writes but
// the game will not get as the user sees it (perexport::cautions) and what the class file
// cannot hold (classfile::losses).
class ExportMarks : public QObject {
    Q_OBJECT
public:
    using WidgetOf = std::function<QWidget *(FieldRef)>;
    ExportMarks(ClassDocument *document, WidgetOf widgetOf, QObject *parent = nullptr);

    // The problems now, in the export's order: what stops the export.
    const QList<perexport::FieldProblem> &problems() const { return m_problems; }
    // The other marks: cautions, then what the class file cannot hold.
    const QList<perexport::FieldProblem> &cautions() const { return m_cautions; }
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
    QList<perexport::FieldProblem> m_problems, m_cautions;
    QHash<QWidget *, Saved> m_marked; // by field widget
};
