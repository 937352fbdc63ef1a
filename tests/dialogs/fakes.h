// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "prompts.h"
#include "shellopen.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Answers message boxes as told and records what was asked.
class FakePrompts : public Prompts {
public:
    struct Asked {
        QString text, title;
        Icon icon;
        Buttons buttons;
    };
    QList<Asked> asked;
    QList<Answer> answers; // taken in turn; Ok once they run out
    QList<std::optional<QString>> files;

    Answer message(QWidget *, const QString &text, const QString &title, Icon icon, Buttons buttons) override
    {
        asked.append({text, title, icon, buttons});
        return answers.isEmpty() ? Answer::Ok : answers.takeFirst();
    }
    std::optional<QString> fileDialog(QWidget *, const FileDialog &) override
    {
        return files.isEmpty() ? std::nullopt : files.takeFirst();
    }
};

// Records what would have been opened.
class FakeShell : public Shell {
public:
    QList<QUrl> opened;
    bool works = true;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return works;
    }
};
