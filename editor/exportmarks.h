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
// description. They paint the document's exportProblems(), the export's own check, so the
// marks and the export can never disagree, and its exportCautions(): what the export writes
// but the game will not get as the user sees it and what the class file cannot hold.
class ExportMarks : public QObject {
public:
    using WidgetOf = std::function<QWidget *(FieldRef)>;
    ExportMarks(ClassDocument *document, WidgetOf widgetOf, QObject *parent = nullptr);

    // Whether a field carries a mark.
    bool isMarked(FieldRef field) const;

private:
    void update();
    struct Saved {
        QString toolTip, description;
        QPointer<QWidget> frame;
    };
    void mark(FieldRef field, const QString &message);
    void unmark(FieldRef field);

    ClassDocument *m_document;
    WidgetOf m_widgetOf;
    QList<perexport::FieldProblem> m_problems, m_cautions; // the marks painted
    QHash<QWidget *, Saved> m_marked; // by field widget
};
