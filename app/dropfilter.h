// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

// Class files dragged from a file manager onto any part of a window: watched for the whole
// program, so that a class file dropped on a text field opens the class rather than pasting
// its path. Anything else is left to the widget under it.
class DropFilter : public QObject {
public:
    using Open = std::function<void(const QString &path)>;
    // Watches drops onto `window` and what it holds; each file dropped is handed to `open`
    // once the drop has finished.
    DropFilter(QWidget *window, Open open);

    // The class files among dropped data: local files named *.qnf, and personality files
    // named *.per, as native paths.
    static QStringList classFiles(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *m_window;
    Open m_open;
};
