// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One run of the editor for a test: a main window over scripted prompts, a fixed clock,
// the help document of the source tree and a settings file of its own in a folder of its
// own, which is also the default folder of every file dialog.

#include "appfakes.h"
#include "classfile.h"
#include "frmmain.h"
#include "helpwindow.h"
#include "settingsstore.h"
#include "shellopen.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A desktop that opens every link without showing anything.
class NoShell : public Shell {
public:
    bool open(const QUrl &) override { return true; }
};

// `Answers` is the prompts' type: ScriptedPrompts or one made from it.
template <class Answers = ScriptedPrompts>
struct RunWith {
    const QString data = QStringLiteral(QUORLAN_DATA_DIR);
    QTemporaryDir dir;
    Answers prompts;
    FixedClock clock;
    NoShell shell;
    std::unique_ptr<IniSettingsStore> store;
    DocumentHelp help{data};
    ModuleValues values;
    recovery::Store *recovery = nullptr; // none: changed classes are not kept
    std::unique_ptr<frmMain> main;

    explicit RunWith(bool withAuthor = true)
    {
        store = std::make_unique<IniSettingsStore>(iniPath());
        if (withAuthor) {
            values.AuthInfoName = QStringLiteral("Kyle Katarn");
            values.AuthInfoEmail = QStringLiteral("kyle@example.org");
        }
        values.DefOpenDir = values.DefSaveDir = values.DefExtDir = dir.path();
    }
    QString iniPath() const { return dir.filePath(QStringLiteral("quorlan.ini")); }
    QString path(const QString &name) const { return QDir::toNativeSeparators(dir.filePath(name)); }

    // The main window made and loaded (its first class window open), not yet shown.
    frmMain &build(HelpLayer *helpLayer = nullptr, const QString &programDir = QString())
    {
        frmMain::Seams seams{&prompts, store.get(), &clock, helpLayer ? helpLayer : &help, nullptr,
                             programDir.isEmpty() ? data : programDir, recovery};
        main = std::make_unique<frmMain>(values, seams);
        main->load();
        return *main;
    }

    // The same, shown and active.
    frmMain &start(HelpLayer *helpLayer = nullptr, const QString &programDir = QString())
    {
        build(helpLayer, programDir);
        main->show();
        QApplication::setActiveWindow(main.get());
        if (!QTest::qWaitForWindowActive(main.get()))
            qWarning("the main window did not become active");
        return *main;
    }

    // A class file as the program writes it.
    QString writeClass(const QString &name, const QString &clsName = QStringLiteral("Sniper"))
    {
        ClassRecord rec;
        rec.txtClsName = clsName;
        rec.txtClsVers = QStringLiteral("1");
        const AuthorInfo a{QStringLiteral("Mara"), QStringLiteral("mara@example.org"), QString()};
        const QString p = path(name);
        DocState doc = savedState(newClassState(a, clock.at), p, name, a, clock.at);
        testsupport::writeFile(p, mdlSaveQNF::classFileBytes(rec, doc));
        return p;
    }

    frmDocument *active() const { return main->activeDocument(); }
    // The first class window.
    frmDocument *document() const
    {
        const QList<frmDocument *> docs = main->openDocuments();
        return docs.isEmpty() ? nullptr : docs.first();
    }
    QStringList captions() const
    {
        QStringList out;
        for (frmDocument *d : main->openDocuments())
            out << d->windowTitle();
        return out;
    }
};

using Run = RunWith<>;
