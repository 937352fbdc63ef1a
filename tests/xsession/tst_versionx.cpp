// SPDX-License-Identifier: GPL-3.0-or-later
// The version checker in a real X session (with a window manager and without one): where
// its windows appear.
#include "messages.h"
#include "versiondialog.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class tst_VersionX : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filesDatMessageIsOnScreenCentre();
};

// files.dat is read while the dialog is set up, before it is on the screen: the message
// about a missing one comes first, and must not be put in a corner over a window that is
// not there yet.
void tst_VersionX::filesDatMessageIsOnScreenCentre()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QRect box;
    QString text;
    QTimer poll;
    poll.setInterval(20);
    int seen = 0;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!message || !message->isVisible())
            return;
        // Placed once it has been on the screen for a while: the window manager has had its say.
        if (++seen < 10)
            return;
        box = message->frameGeometry();
        text = message->text();
        message->accept();
    });
    poll.start();
    MessageBoxes messages;
    VersionDialog dialog({dir.path(), &messages});
    poll.stop();
    QVERIFY2(text.contains(QStringLiteral("files.dat was not found")), qPrintable(text));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint off = box.center() - screen.center();
    QVERIFY2(qAbs(off.x()) < screen.width() / 8 && qAbs(off.y()) < screen.height() / 8,
             qPrintable(QStringLiteral("the message lies at %1,%2 %3x%4 on a screen of %5x%6")
                            .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                            .arg(screen.width()).arg(screen.height())));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

QTEST_MAIN(tst_VersionX)
#include "tst_versionx.moc"
