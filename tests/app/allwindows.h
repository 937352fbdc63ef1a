// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every window of the two programs, built as the programs build them, for the tests that
// look at all of them at once (the help document's coverage, names and keyboard reach).

#include "programrun.h"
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

// The editor's main window, built and loaded but not shown, with the dialogs on demand.
struct AllWindows : Run {
    AllWindows() { build(); }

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
