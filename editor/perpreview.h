// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields.h"

#include <QDockWidget>
#include <QHash>
#include <QPointer>
#include <QStringList>

class Clock;
class ClassDocument;
class QDateTime;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTimer;
class frmDocument;

// The personality preview: for the active class window, the very text the export would
// write now (its own writer, line 14 at the current time), in a fixed-width font, following
// every change as the user types. Lines that differ from the text at the class's last
// export (or its opening) are marked. Below it, what would stop the export, each problem
// a click away from its field. It never writes a file.
class PersonalityPreview : public QDockWidget {
    Q_OBJECT
public:
    PersonalityPreview(const Clock &clock, QWidget *parent = nullptr);

    // The class window to follow; nullptr shows nothing.
    void setDocument(frmDocument *doc);
    frmDocument *document() const { return m_doc; }
    // The text the export writes now for this class becomes the one that later changes are
    // marked against (on opening a class and after exporting it).
    void takeBaseline(frmDocument *doc);
    // Shows the text at the current time, when the preview is on view.
    void refresh();
    // The clock moved: only the line of the export's moment is set again, when it changed.
    void refreshClock();

    // Lines marked as changed, counted from 1.
    QList<int> changedLines() const { return m_changed; }

    // The view, built when the preview is first shown: null until then.
    QPlainTextEdit *txtPreview = nullptr;
    QLabel *lblStops = nullptr;
    QListWidget *lstProblems = nullptr;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void build();
    QString momentNow() const;
    void replaceLine(int line, const QString &text);
    static QByteArray textAt(const ClassDocument *document, const QDateTime &moment);
    void schedule();
    void showProblems();
    void problemClicked(int row);

    const Clock &m_clock;
    QPointer<frmDocument> m_doc;
    QTimer *m_pending = nullptr;
    QHash<const ClassDocument *, QStringList> m_baselines;
    QList<int> m_changed;
    QStringList m_shownLines;
    int m_momentLine = -1; // the line of the export's moment in m_shownLines
};
