// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every window of the two programs, built as the programs build them, for the tests that
// look at all of them at once (the help document's coverage, names and keyboard reach).

#include "appfakes.h"
#include "frmabout.h"
#include "frmdir.h"
#include "frmdocument.h"
#include "frmeditweap.h"
#include "frmmain.h"
#include "frmoptions.h"
#include "frmprop.h"
#include "helpwindow.h"
#include "settingsstore.h"
#include "shellopen.h"
#include "versiondialog.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

class NoShell : public Shell {
public:
    bool open(const QUrl &) override { return true; }
};

struct AllWindows {
    const QString data = QStringLiteral(QUORLAN_DATA_DIR);
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    FixedClock clock;
    NoShell shell;
    std::unique_ptr<IniSettingsStore> store;
    DocumentHelp help{data};
    ModuleValues values;
    std::unique_ptr<frmMain> main;

    AllWindows()
    {
        store = std::make_unique<IniSettingsStore>(dir.filePath(QStringLiteral("quorlan.ini")));
        values.AuthInfoName = QStringLiteral("Kyle Katarn");
        values.AuthInfoEmail = QStringLiteral("kyle@example.org");
        values.DefOpenDir = values.DefSaveDir = values.DefExtDir = dir.path();
        frmMain::Seams seams{&prompts, store.get(), &clock, &help, nullptr, data};
        main = std::make_unique<frmMain>(values, seams);
        main->load();
    }

    frmDocument *document() const
    {
        const QList<frmDocument *> docs = main->openDocuments();
        return docs.isEmpty() ? nullptr : docs.first();
    }

    // The dialogs, each as its command opens it, the version checker's window and the help
    // window. The directory chooser belongs to its options dialog, as when it is opened.
    struct Dialogs {
        std::vector<std::unique_ptr<QWidget>> owned;
        std::vector<QWidget *> all;
    };
    Dialogs dialogs()
    {
        Dialogs out;
        auto opt = std::make_unique<frmOptions>(values, main.get());
        auto *chooser = new frmDir(opt->dirFields(), opt.get());
        chooser->SetDir(0);

        auto prop = std::make_unique<frmProp>(shell, prompts, main.get());
        ClassRecord rec;
        rec.txtClsName = QStringLiteral("Sniper");
        DocState doc;
        doc.AuthName = QStringLiteral("Kyle Katarn");
        doc.AuthEmail = QStringLiteral("kyle@example.org");
        doc.AuthWebsite = QStringLiteral("http://example.org");
        doc.LastAuthName = doc.AuthName;
        doc.LastAuthEmail = doc.AuthEmail;
        doc.LastAuthWebsite = doc.AuthWebsite;
        prop->SetLbls(rec, doc, QStringLiteral("weap.dat"));

        auto weap = std::make_unique<frmEditWeap>(prompts, data, main.get());
        weap->SetWeap(data + QLatin1Char('/'), QStringLiteral("weap.dat"), QStringLiteral("x.qnf"));

        auto helpWindow = std::make_unique<HelpWindow>();
        helpWindow->load(QDir(data).filePath(QStringLiteral("help/quorlan.html")), nullptr);

        out.owned.push_back(std::move(opt));
        out.owned.push_back(std::move(prop));
        out.owned.push_back(std::move(weap));
        out.owned.push_back(std::make_unique<frmAbout>(shell, prompts, main.get()));
        out.owned.push_back(std::make_unique<VersionDialog>(VersionDialog::Setup{data, {}}));
        out.owned.push_back(std::move(helpWindow));
        for (const auto &w : out.owned)
            out.all.push_back(w.get());
        out.all.push_back(chooser);
        return out;
    }
};
