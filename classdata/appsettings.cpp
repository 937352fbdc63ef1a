// SPDX-License-Identifier: GPL-3.0-or-later
#include "appsettings.h"

#include <cmath>

namespace appsettings {

namespace {

const QString kName = QStringLiteral("Name");
const QString kEmail = QStringLiteral("Email");
const QString kWebsite = QStringLiteral("Website");
const QString kOpenDir = QStringLiteral("DefOpenDir");
const QString kSaveDir = QStringLiteral("DefSaveDir");
const QString kExtDir = QStringLiteral("DefExtDir");
const QString kLeft = QStringLiteral("MainLeft");
const QString kTop = QStringLiteral("MainTop");
const QString kWidth = QStringLiteral("MainWidth");
const QString kHeight = QStringLiteral("MainHeight");

double readNumber(const SettingsStore &store, const QString &key, double fallback)
{
    bool ok = false;
    const float v = store.read(kSettings, key, QString()).trimmed().toFloat(&ok);
    return ok && std::isfinite(v) ? double(v) : fallback;
}

QString numberText(double v)
{
    return QString::number(v, 'g', 10);
}

double keptOrNew(double loaded, int nowPixels)
{
    return twipsToPixels(loaded) == nowPixels ? loaded : pixelsToTwips(nowPixels);
}

} // namespace

int twipsToPixels(double twips)
{
    return int(std::lround(twips / kTwipsPerPixel));
}

double pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

QString commandLineText(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

ModuleValues readModuleValues(const SettingsStore &store, const QString &programDir)
{
    ModuleValues v;
    v.AuthInfoName = store.read(kAuthInfo, kName);
    v.AuthInfoEmail = store.read(kAuthInfo, kEmail);
    v.AuthInfoWebsite = store.read(kAuthInfo, kWebsite);
    v.DefOpenDir = store.read(kDefaults, kOpenDir, programDir);
    v.DefSaveDir = store.read(kDefaults, kSaveDir, programDir);
    v.DefExtDir = store.read(kDefaults, kExtDir, programDir);
    return v;
}

void writeModuleValues(SettingsStore &store, const ModuleValues &v)
{
    store.write(kAuthInfo, kName, v.AuthInfoName);
    store.write(kAuthInfo, kEmail, v.AuthInfoEmail);
    store.write(kAuthInfo, kWebsite, v.AuthInfoWebsite);
    store.write(kDefaults, kOpenDir, v.DefOpenDir);
    store.write(kDefaults, kSaveDir, v.DefSaveDir);
    store.write(kDefaults, kExtDir, v.DefExtDir);
}

bool authorInfoMissing(const ModuleValues &v)
{
    return v.AuthInfoName.isEmpty() || v.AuthInfoEmail.isEmpty();
}

Placement readPlacement(const SettingsStore &store)
{
    const Placement d;
    return {readNumber(store, kLeft, d.left), readNumber(store, kTop, d.top),
            readNumber(store, kWidth, d.width), readNumber(store, kHeight, d.height)};
}

void writePlacement(SettingsStore &store, const Placement &p)
{
    store.write(kSettings, kLeft, numberText(p.left));
    store.write(kSettings, kTop, numberText(p.top));
    store.write(kSettings, kWidth, numberText(p.width));
    store.write(kSettings, kHeight, numberText(p.height));
}

PixelRect toPixels(const Placement &p)
{
    return {twipsToPixels(p.left), twipsToPixels(p.top), twipsToPixels(p.width),
            twipsToPixels(p.height)};
}

Placement toTwips(const PixelRect &now, const Placement &loaded)
{
    return {keptOrNew(loaded.left, now.left), keptOrNew(loaded.top, now.top),
            keptOrNew(loaded.width, now.width), keptOrNew(loaded.height, now.height)};
}

} // namespace appsettings
