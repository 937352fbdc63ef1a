// SPDX-License-Identifier: GPL-3.0-or-later
#include "links.h"

#include <QRegularExpression>

namespace links {

namespace {

// A scheme is a letter, then letters, digits, "+" and "-", before the first colon. A dot,
// which a scheme may hold elsewhere, is left out: "example.org:8080" is a host with a
// port, not a scheme.
std::optional<QString> schemeOf(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9+-]*):"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLower();
}

QByteArray encoded(const QString &text, const QByteArray &keep = QByteArray())
{
    return QUrl::toPercentEncoding(text, keep);
}

} // namespace

std::optional<QUrl> webTarget(const QString &target)
{
    QString text = target.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const auto scheme = schemeOf(text);
    if (!scheme)
        text = QStringLiteral("http://") + text;
    else if (*scheme != QLatin1String("http") && *scheme != QLatin1String("https"))
        return std::nullopt;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QUrl mailTarget(const QString &address, const QString &subject)
{
    QByteArray text = "mailto:" + encoded(address.trimmed(), "@");
    if (!subject.isEmpty())
        text += "?subject=" + encoded(subject);
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

QString classMailSubject(const QString &clsName, const QString &clsVers, const QString &fileTitle)
{
    if (fileTitle.isEmpty())
        return QString();
    return clsName + QStringLiteral(" version ") + clsVers + QStringLiteral(" (") + fileTitle
           + QLatin1Char(')');
}

} // namespace links
