// SPDX-License-Identifier: GPL-3.0-or-later
// Class files, lists and settings from other players and old installations, in the editor:
// text from them is shown as written (a class whose every text is markup, in a folder and
// under a name that are markup too, opened in every window that shows it, and the message
// boxes of both programs), nothing is cut, and special files are refused.

#include "allwindows.h"
#include "classfile.h"
#include "messages.h"
#include "qtprompts.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// A picture from the disk, were it taken as rich text.
const QString kMark = QStringLiteral("<img src=hostile.png>");

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a text of this format shows on the screen.
QString shown(const QString &text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

struct Seen {
    QStringList checked;  // "object name" or "object name (tooltip)"
    QStringList rendered; // those that would render the markup
};

void walk(QWidget *window, Seen &seen)
{
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    auto check = [&](const QObject *o, const QString &text, Qt::TextFormat format, const char *what) {
        if (!text.contains(QLatin1String("hostile.png")))
            return;
        const QString name = o->objectName() + QLatin1String(what);
        seen.checked << name;
        if (!shown(text, format).contains(kMark))
            seen.rendered << name + QStringLiteral(": ") + text;
    };
    for (QWidget *w : widgets) {
        if (auto *l = qobject_cast<QLabel *>(w))
            check(l, l->text(), l->textFormat(), "");
        check(w, w->toolTip(), Qt::AutoText, " (tooltip)");
        for (QAction *a : w->actions())
            check(a, a->toolTip(), Qt::AutoText, " (tooltip)");
    }
}

// Runs `show`, which opens a modal message box, and reports how the box shows its text.
Qt::TextFormat messageFormat(const std::function<void()> &show)
{
    Qt::TextFormat format = Qt::RichText;
    bool found = false;
    std::function<void()> look = [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            format = label && label->text().contains(kMark) ? label->textFormat() : Qt::RichText;
            found = true;
            box->done(0);
            return;
        }
        QTimer::singleShot(10, look);
    };
    QTimer::singleShot(0, look);
    show();
    return found ? format : Qt::RichText;
}

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWindowShowsFileTextAsWritten()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows file names cannot hold the markup (< and >) this test puts into them");
#endif
        AllWindows all;
        const QString folder = all.dir.filePath(kMark);
        QVERIFY(QDir().mkpath(folder));
        const QString title = kMark + QStringLiteral(".qnf");
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(title));

        ClassRecord rec;
        rec.txtClsName = rec.txtClsVers = kMark;
        for (QString &d : rec.txtClsDesc)
            d = kMark;
        rec.txtParam22 = kMark; // not a number: whatever names the problem quotes it
        DocState doc;
        doc.AuthName = doc.AuthEmail = doc.AuthWebsite = kMark;
        doc.LastAuthName = doc.LastAuthEmail = doc.LastAuthWebsite = kMark;
        doc.dtCreated = doc.dtMod = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
        QByteArray bytes = mdlSaveQNF::classFileBytes(rec, doc);
        bytes.replace(0, bytes.indexOf('\r'), kMark.toLatin1()); // line 1: the writer's version
        QVERIFY(writeAll(path, bytes));
        // The class's own weapon list, with a name and an entry of markup.
        const QString list = QStringLiteral("weap_") + kMark + QStringLiteral(".dat");
        QVERIFY(writeAll(QDir(folder).filePath(list), "122,\"" + kMark.toLatin1() + "\"\r\n"));

        QVERIFY(all.main->openClassFile(path, title));
        frmDocument *opened = all.main->activeDocument();
        QVERIFY(opened);

        frmProp prop(all.shell, all.prompts, all.main.get());
        const ClassDocument *d = opened->document();
        prop.SetLbls(d->record(), d->state(), d->weapListName());
        frmEditWeap weap(all.prompts, all.data, all.main.get());
        QVERIFY(weap.SetWeap(folder + QLatin1Char('/'), list, title));

        Seen seen;
        for (QWidget *w : std::initializer_list<QWidget *>{all.main.get(), &prop, &weap})
            walk(w, seen);
        QVERIFY2(seen.rendered.isEmpty(), qPrintable(seen.rendered.join(QLatin1Char('\n'))));
        for (const char *name : {"lblQNV", "lblAuthName", "lblAuthEmail", "lblAuthWebsite", "lblLastAuthName",
                                 "lblLastAuthEmail", "lblLastAuthWebsite", "lblFName", "lblFLoc", "lblClsName",
                                 "lblCV", "lblWeap", "lblFLoc (tooltip)", "tbToolBar_MRU1 (tooltip)"})
            QVERIFY2(seen.checked.contains(QLatin1String(name)), name);
    }

    void longTextsAreKeptWhole()
    {
        AllWindows all;
        ClassRecord rec;
        rec.txtClsName = QString(1024 * 1024, QLatin1Char('n'));
        for (int i = 0; i < 3; ++i)
            rec.txtClsDesc[size_t(i)] = QString(102400, QLatin1Char(char('a' + i)));
        rec.txtParam22 = QStringLiteral("1.") + QString(40000, QLatin1Char('5'));
        DocState doc;
        doc.AuthName = QString(50000, QLatin1Char('m'));
        doc.dtCreated = doc.dtMod = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
        const QString path = all.dir.filePath(QStringLiteral("long.qnf"));
        QVERIFY(writeAll(path, mdlSaveQNF::classFileBytes(rec, doc)));
        QVERIFY(all.main->openClassFile(path, QStringLiteral("long.qnf")));
        all.main->mnuFileSave_Click();
        QVERIFY(all.prompts.messages.isEmpty());
        auto again = mdlOpenQNF::openClassFile(path, QStringLiteral("long.qnf"), {10, 20, 5});
        QVERIFY(again.ok());
        QCOMPARE(again->rec.txtClsName.size(), rec.txtClsName.size());
        QCOMPARE(again->rec.txtClsDesc, rec.txtClsDesc);
        QCOMPARE(again->rec.txtParam22, rec.txtParam22);
        QCOMPARE(again->doc.AuthName, doc.AuthName);
    }

    void specialFilesAreRefused()
    {
#ifndef Q_OS_UNIX
        QSKIP("named pipes are made with mkfifo");
#else
        AllWindows all;
        const QString fifo = all.dir.filePath(QStringLiteral("p.qnf"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
        all.prompts.files.push_back(fifo);
        all.main->mnuFileOpen_Click(); // would wait for a writer for good
        QCOMPARE(all.prompts.messages.size(), 1);
        QVERIFY2(all.prompts.messages[0].text.contains(fifo + QStringLiteral(" is not a regular file")),
                 qPrintable(all.prompts.messages[0].text));

        // Exports onto a FIFO and onto the class's own file are refused; both stay as they were.
        const QString cls = all.dir.filePath(QStringLiteral("c.qnf"));
        ClassRecord rec;
        DocState doc;
        doc.dtCreated = doc.dtMod = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
        QVERIFY(writeAll(cls, mdlSaveQNF::classFileBytes(rec, doc)));
        QVERIFY(all.main->openClassFile(cls, QStringLiteral("c.qnf")));
        const QByteArray before = readAll(cls);
        all.prompts.messages.clear();
        all.prompts.files = {fifo, cls};
        all.main->mnuExportPer_Click();
        all.main->mnuExportPer_Click();
        QCOMPARE(all.prompts.messages.size(), 2);
        QVERIFY2(all.prompts.messages[0].text.contains(QStringLiteral(" is not a regular file")),
                 qPrintable(all.prompts.messages[0].text));
        QVERIFY2(all.prompts.messages[1].text.contains(QStringLiteral(" is the class file itself")),
                 qPrintable(all.prompts.messages[1].text));
        QVERIFY(!QFileInfo(fifo).isFile());
        QCOMPARE(readAll(cls), before);
#endif
    }

    void classWithAnUnreadableDateOpens()
    {
        AllWindows all;
        DocState doc;
        doc.dtCreated = doc.dtMod = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
        QList<QByteArray> lines = mdlSaveQNF::classFileBytes(ClassRecord(), doc).split('\n');
        lines[5] = "le 6 d\xe9""cembre 1998\r";
        const QString path = all.dir.filePath(QStringLiteral("de.qnf"));
        QVERIFY(writeAll(path, lines.join('\n')));
        QVERIFY(all.main->openClassFile(path, QStringLiteral("de.qnf")));
        QCOMPARE(all.prompts.messages.size(), 1);
        QVERIFY2(all.prompts.messages[0].text.contains(QStringLiteral("line 6: \"le 6 d\u00e9cembre 1998\" is not a date")),
                 qPrintable(all.prompts.messages[0].text));
        all.main->mnuFileSave_Click();
        QCOMPARE(all.prompts.messages.size(), 1);
        QCOMPARE(readAll(path).split('\n').value(5), lines[5]);
    }

    void unreadableSettingsAreToldOnce()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Quorlan.ini"));
        QByteArray binary(64 * 1024, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char(i * 31 + (i >> 7));
        QVERIFY(writeAll(ini, binary));
        for (int run = 0; run < 2; ++run) {
            IniSettingsStore store(ini);
            ScriptedPrompts prompts;
            FixedClock clock;
            DocumentHelp help{QStringLiteral(QUORLAN_DATA_DIR)};
            ModuleValues values = appsettings::readModuleValues(store, QStringLiteral(QUORLAN_DATA_DIR));
            frmMain::Seams seams{&prompts, &store, &clock, &help, nullptr, QStringLiteral(QUORLAN_DATA_DIR)};
            frmMain main(values, seams);
            main.load();
            const QStringList told = prompts.texts().filter(QStringLiteral(".bad"));
            QCOMPARE(told.size(), run == 0 ? 1 : 0);
            if (run == 0)
                QVERIFY2(told[0].contains(QDir::toNativeSeparators(ini) + QStringLiteral(".bad")), qPrintable(told[0]));
            main.close(); // writes the settings, as at exit
            QVERIFY(store.sync());
        }
        QCOMPARE(readAll(ini + QStringLiteral(".bad")), binary);
    }

    void messageBoxesShowTheirTextAsWritten()
    {
        QtPrompts prompts;
        QCOMPARE(messageFormat([&] {
                     prompts.message(nullptr, QStringLiteral("The weapon list ") + kMark + QStringLiteral(" cannot be edited"),
                                     QString(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
                 }),
                 Qt::PlainText);
        MessageBoxes checker;
        QCOMPARE(messageFormat([&] { checker.show(nullptr, QMessageBox::Warning, kMark); }), Qt::PlainText);
    }
};

QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
