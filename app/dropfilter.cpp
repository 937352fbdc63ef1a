// SPDX-License-Identifier: GPL-3.0-or-later
#include "dropfilter.h"

#include "perimport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

DropFilter::DropFilter(QWidget *window, Open open)
    : QObject(window), m_window(window), m_open(std::move(open))
{
    qApp->installEventFilter(this);
    window->setAcceptDrops(true);
}

QStringList DropFilter::classFiles(const QMimeData *data)
{
    QStringList out;
    if (!data || !data->hasUrls())
        return out;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo file(url.toLocalFile());
        const bool known = file.suffix().compare(QLatin1String("qnf"), Qt::CaseInsensitive) == 0
                           || perimport::isPersonalityFile(file.fileName());
        if (known && file.isFile())
            out << QDir::toNativeSeparators(file.absoluteFilePath());
    }
    return out;
}

bool DropFilter::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type t = e->type();
    if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != m_window)
        return false;
    auto *drop = static_cast<QDropEvent *>(e);
    const QStringList files = classFiles(drop->mimeData());
    if (files.isEmpty())
        return false; // anything else: as the widget does
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (t == QEvent::Drop) {
        QTimer::singleShot(0, this, [this, files] {
            for (const QString &path : files)
                m_open(path);
        });
    }
    return true;
}
