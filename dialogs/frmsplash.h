// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPainter;

// The window shown while the main window is being built: a picture without a title bar,
// with the version. Start-up shows it, repaints it at once and closes it afterwards.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    QLabel *lblVersion = nullptr;

    // "Version 0.3".
    static QString versionText();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void paintPicture(QPainter &p) const;
    QPixmap m_picture;
};
