// SPDX-License-Identifier: GPL-3.0-or-later
#include "appsettings.h"

#include <algorithm>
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
    // Far beyond any screen, and far inside int: a stored 1e30 must not overflow.
    constexpr double kLimit = 1 << 24;
    return int(std::lround(std::clamp(twips / kTwipsPerPixel, -kLimit, kLimit)));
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

PixelRect clampToScreens(const PixelRect &outer, const QList<QRect> &available)
{
    if (available.isEmpty())
        return outer;
    // The strip at the top that holds the title bar, and how much of it must show to be
    // caught with the pointer.
    constexpr int kTitleBar = 24, kGrip = 48;
    const auto fitted = [&outer](const QRect &screen) {
        return PixelRect{outer.left, outer.top, std::clamp(outer.width, 1, screen.width()),
                         std::clamp(outer.height, 1, screen.height())};
    };
    for (const QRect &screen : available) {
        PixelRect r = fitted(screen);
        const QRect title(r.left, r.top, r.width, kTitleBar);
        const QRect shown = title.intersected(screen);
        if (r.top >= screen.top() && shown.height() == kTitleBar && shown.width() >= std::min(kGrip, r.width)) {
            // A window cut down to the screen's size is put wholly on it.
            if (r.width != outer.width)
                r.left = std::clamp(r.left, screen.left(), screen.left() + screen.width() - r.width);
            if (r.height != outer.height)
                r.top = std::clamp(r.top, screen.top(), screen.top() + screen.height() - r.height);
            return r;
        }
    }
    const QRect &screen = available.first();
    PixelRect r = fitted(screen);
    r.left = std::clamp(r.left, screen.left(), screen.left() + screen.width() - r.width);
    r.top = std::clamp(r.top, screen.top(), screen.top() + screen.height() - r.height);
    return r;
}

Placement toTwips(const PixelRect &now, const Placement &loaded)
{
    return {keptOrNew(loaded.left, now.left), keptOrNew(loaded.top, now.top),
            keptOrNew(loaded.width, now.width), keptOrNew(loaded.height, now.height)};
}

} // namespace appsettings
