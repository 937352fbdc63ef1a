// SPDX-License-Identifier: GPL-3.0-or-later
#include "icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

// The resources of a static library are made known once, outside any namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace icons {

namespace {

using Files = QList<std::pair<int, QString>>; // each picture's size and file

Files filesOf(const QString &name)
{
    static const bool ready = (initIconResources(), true);
    Q_UNUSED(ready);
    Files files;
    for (int size : {16, 24, 32, 48, 64}) {
        QString file = QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size);
        if (QFile::exists(file))
            files.append({size, std::move(file)});
    }
    return files;
}

QIcon everyFile(const Files &files)
{
    QIcon icon;
    for (const auto &[size, file] : files)
        icon.addFile(file, QSize(size, size));
    return icon;
}

// Qt's QIcon::addFile decodes each file as it is added: the toolbar's sixteen pictures in
// five sizes were eighty images decoded at start-up, of which a window shows one size. This
// engine is Qt's icon of every file, made when first needed, but for a picture asked for at
// one of its own sizes: that file alone is decoded, into an icon of its own. Qt's icon picks
// that same file for its size (the smallest picture at least as large as asked for), and
// its files are all of one pixel a point, so that it scales for a screen as it does for a
// size; a picture for another mode (disabled, active) is made from the same one.
class FilesEngine : public QIconEngine {
public:
    explicit FilesEngine(Files files) : m_files(std::move(files)) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return iconFor(size).pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm = pixmap(size, mode, state);
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // As Qt's engine paints.
        const QPaintDevice *device = painter->device();
        const qreal dpr = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * dpr, mode, state, dpr));
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return iconFor(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return all().availableSizes(mode, state);
    }
    bool isNull() override { return m_files.isEmpty(); }
    QIconEngine *clone() const override { return new FilesEngine(m_files); }

private:
    // The icon that gives a picture of this size: the one file of that size, or every file.
    const QIcon &iconFor(const QSize &size)
    {
        if (size.width() == size.height())
            for (qsizetype i = 0; i < m_files.size(); ++i)
                if (m_files[i].first == size.width()) {
                    if (m_one.size() != m_files.size())
                        m_one.resize(m_files.size());
                    if (m_one[i].isNull())
                        m_one[i] = everyFile({m_files[i]});
                    return m_one[i];
                }
        return all();
    }
    const QIcon &all()
    {
        if (m_all.isNull())
            m_all = everyFile(m_files);
        return m_all;
    }

    Files m_files;
    QList<QIcon> m_one; // by file, once made
    QIcon m_all;
};

QIcon fromResources(const QString &name)
{
    return QIcon(new FilesEngine(filesOf(name)));
}

} // namespace

QIcon decodedAtOnce(const QString &name)
{
    return everyFile(filesOf(name));
}

QIcon toolbarIcon(const QString &key)
{
    return fromResources(key);
}

QIcon classIcon()
{
    return fromResources(QStringLiteral("class"));
}

QIcon appIcon()
{
    return fromResources(QStringLiteral("quorlan"));
}

} // namespace icons
