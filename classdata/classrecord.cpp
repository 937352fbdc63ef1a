// SPDX-License-Identifier: GPL-3.0-or-later
#include "classrecord.h"

#include "appinfo.h"

DocState newClassState(const AuthorInfo &author, const QDateTime &now)
{
    DocState doc;
    doc.dtCreated = now;
    doc.AuthName = doc.LastAuthName = author.name;
    doc.AuthEmail = doc.LastAuthEmail = author.email;
    doc.AuthWebsite = doc.LastAuthWebsite = author.website;
    doc.AppVer = QString::fromLatin1(appinfo::kVersionFull);
    return doc;
}

DocState savedState(DocState doc, const QString &path, const QString &title,
                    const AuthorInfo &author, const QDateTime &now)
{
    doc.strFile = path;
    doc.strFileTitle = title;
    doc.LastAuthName = author.name;
    doc.LastAuthEmail = author.email;
    doc.LastAuthWebsite = author.website;
    doc.dtMod = now;
    doc.dtModText.reset();
    return doc;
}

namespace {

// A caption shows the start of a long text: a title bar or menu entry of megabytes is
// slow to lay out and cannot be read anyway. The text itself stays whole in the record.
QString captionPart(const QString &text)
{
    constexpr qsizetype kShown = 100;
    return text.size() <= kShown ? text : text.left(kShown) + QChar(0x2026);
}

} // namespace

QString fileCaption(const ClassRecord &rec, const DocState &doc)
{
    return captionPart(rec.txtClsName) + QStringLiteral(" version ") + captionPart(rec.txtClsVers)
           + QStringLiteral(" - [") + doc.strFileTitle + QStringLiteral("]");
}

QString mainCaption(const QString &childCaption)
{
    return QString::fromLatin1(appinfo::kMainCaption) + QStringLiteral(" - ") + childCaption;
}
