// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The links that the properties dialog and the about box hand to the desktop. A class file
// comes from other players, so its author fields are outside input: only web and mail
// addresses are ever opened, and mail addresses and subjects are percent-encoded so that
// nothing in them can add headers or recipients to the mail.
namespace links {

// A website as the desktop should open it: http and https links as they stand, a text
// without a scheme with "http://" before it. Anything else (a file path, a program, another
// scheme) is not a web address: nullopt.
std::optional<QUrl> webTarget(const QString &target);

// "mailto:" + address, with "?subject=" + subject when the subject is not empty.
QUrl mailTarget(const QString &address, const QString &subject = QString());

// The subject of a mail about a class: "Sniper version 2 (sniper.qnf)"; empty when the
// class has no file yet.
QString classMailSubject(const QString &clsName, const QString &clsVers, const QString &fileTitle);

} // namespace links
