// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields.h"
#include "perexport.h"

#include <QDockWidget>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <optional>
#include <vector>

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
    QList<int> changedLines() const { return m_marks.changed; }
    // Lines of the last export that are gone with nothing in their place: `count` of them
    // stood before line `before` (counted from 1; one past the last line: at the end).
    struct Removed {
        int before = 0;
        int count = 0;
        bool operator==(const Removed &) const = default;
    };
    QList<Removed> removedLines() const { return m_marks.removed; }
    struct Marks {
        QList<int> changed;
        QList<Removed> removed;
        bool operator==(const Marks &) const = default;
    };
    // The marks in words, as the view's accessible description says them.
    static QString marksText(const Marks &marks, int lineCount);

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
    // The view's lines from `first` on, `count` of them, become `lines`.
    void replaceLines(int first, int count, const QList<QByteArray> &lines);
    void showAll();
    void updateMarks(bool placesMoved);
    void stale(bool (*reads)(const perexport::FilePart &));
    void staleField(FieldRef field);
    void schedule();
    void showProblems();
    void problemClicked(int row);

    const Clock &m_clock;
    QPointer<frmDocument> m_doc;
    QObject *m_follow = nullptr; // the context of the connections to the class followed
    QTimer *m_pending = nullptr;
    // What the changes are marked against, for each class: the lines at the fixed moment,
    // or until they are first needed, the class they are written from (its texts shared
    // with the class's own: nothing is copied or written for a preview never shown).
    struct Baseline {
        QList<QByteArray> lines;
        std::optional<ClassRecord> rec;
        DocState state;
        ClassLists lists;
    };
    QList<QByteArray> &baselineOf(const ClassDocument *document);
    QHash<const ClassDocument *, Baseline> m_baselines;
    Marks m_marks;
    // For the class followed, each part of the export as it was last written, at the fixed
    // moment (the view shows the current one in the moment's line): its lines, as bytes,
    // without their line ends. Empty when the view is to be set anew.
    std::vector<QList<QByteArray>> m_parts;
    std::vector<char> m_stale; // parts that a change read since they were written
    QList<QByteArray> m_lines; // every part's lines, in order
    int m_momentLine = -1;     // the line of the export's moment in m_lines
    QString m_momentShown;
};
