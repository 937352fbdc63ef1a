// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock.h"
#include "prompts.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

// Prompts that answer as a test tells them and remember what was asked.
class ScriptedPrompts : public Prompts {
public:
    struct Message {
        QString text, title;
        Icon icon;
        Buttons buttons;
    };

    std::deque<Answer> answers;                  // for questions; Ok/Cancel when empty
    std::deque<std::optional<QString>> files;    // for file dialogs; cancel when empty
    QList<Message> messages;
    QList<FileDialog> dialogs;
    std::function<void()> whileShown;            // runs as each message is shown

    Answer message(QWidget *, const QString &text, const QString &title, Icon icon,
                   Buttons buttons) override
    {
        messages << Message{text, title, icon, buttons};
        if (whileShown)
            whileShown();
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        if (answers.empty())
            return Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::optional<QString> fileDialog(QWidget *, const FileDialog &request) override
    {
        dialogs << request;
        if (files.empty())
            return std::nullopt;
        // Taken apart rather than copied whole: gcc 12 sees an empty optional<QString>
        // copied and warns of its uninitialised string.
        const bool chosen = files.front().has_value();
        const QString name = chosen ? *files.front() : QString();
        files.pop_front();
        if (!chosen)
            return std::nullopt;
        return name;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Message &m : messages)
            out << m.text;
        return out;
    }
};

class FixedClock : public Clock {
public:
    QDateTime at{QDate(2024, 3, 9), QTime(14, 5, 31)};
    QDateTime now() const override { return at; }
};
