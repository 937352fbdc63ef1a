// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>

class ClassArea;
class ClassDocument;
class DocumentHost;
class ListStore;
class QMdiSubWindow;
class QStyle;
class frmDocument;

// The class windows of the main window: making and numbering them in their frames, which
// of them is active, and cascading, tiling and arranging them in the area.
class ClassWindows : public QObject {
    Q_OBJECT
public:
    // The windows go into `area`, ask `host` and show the lists of `store`.
    ClassWindows(ClassArea *area, DocumentHost *host, ListStore *store, QObject *parent = nullptr);

    // Makes the window of `document`, numbered "Class N", in a frame of its own; it
    // becomes the active one, with the keyboard focus in its first field.
    frmDocument *add(std::unique_ptr<ClassDocument> document);

    // Windows created since start-up; never goes back, so numbers are never reused.
    qint32 DocTotal = 0;
    // Every class window created, window n at position n - 1. A closed window stays in the
    // list as a null pointer and is never touched again.
    QList<QPointer<frmDocument>> Documents;

    // The open class windows in the order they were made.
    QList<frmDocument *> open() const;
    // The active class window (the last active one while the frame is not), or nullptr.
    frmDocument *active() const;
    QMdiSubWindow *frameOf(frmDocument *doc) const;
    // Brings a class window to the front of the area.
    void activate(frmDocument *doc);

    void cascade();
    // Horizontal: strips across, one above the other; vertical: side by side.
    void tile(Qt::Orientation orientation);
    // The minimized windows in rows along the bottom edge, in creation order.
    void arrangeIcons();
    // Brings windows that lie off the area's left or top edge back in (windows made before
    // the area first had its size).
    void bringIntoView();
    // The outer size of a class window in its frame, as add() makes it.
    QSize frameSize();

private:
    QStyle *childStyle();

    ClassArea *m_area;
    DocumentHost *m_host;
    ListStore *m_store;
    QStyle *m_childStyle = nullptr;
};
