// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// The settings the program keeps between runs, and the values that hold them while it
// runs. The store itself is a seam: the program passes one on QSettings.

// Text values addressed by section and key, with a default on reading.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString &section, const QString &key,
                         const QString &defaultValue = QString()) const = 0;
    virtual void write(const QString &section, const QString &key, const QString &value) = 0;
    // When the store's file could not be read and was put aside: the message that says so,
    // for the main window to show once at start.
    virtual std::optional<QString> setAside() const { return std::nullopt; }
};

// The values read at start-up, edited by the Options dialog and written at shutdown.
struct ModuleValues {
    QString CommandLine;
    QString AuthInfoName, AuthInfoEmail, AuthInfoWebsite;
    QString DefOpenDir, DefSaveDir, DefExtDir;
    bool operator==(const ModuleValues &) const = default;
};

// The main window's place, in twips, as the store keeps it: the whole window's outer
// rectangle, frame and title bar included.
struct Placement {
    double left = 1000, top = 1000, width = 6500, height = 6500;
    bool operator==(const Placement &) const = default;
};

// The same place in device-independent pixels.
struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PixelRect &) const = default;
};

namespace appsettings {

inline const QString kAuthInfo = QStringLiteral("AuthInfo");
inline const QString kDefaults = QStringLiteral("Defaults");
inline const QString kSettings = QStringLiteral("Settings");

// 1440 twips an inch at 96 device-independent pixels an inch.
inline constexpr double kTwipsPerPixel = 15.0;
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

// The argument text of a command line: the arguments after the program name joined by
// one blank, quotation marks kept, so the whole text is one path.
QString commandLineText(const QStringList &arguments);

// Author information and default directories; a missing directory is the program's own
// folder (given without a trailing separator).
ModuleValues readModuleValues(const SettingsStore &store, const QString &programDir);
void writeModuleValues(SettingsStore &store, const ModuleValues &values);

// The "Set Author Info" warning is due when the name or the e-mail address is missing.
bool authorInfoMissing(const ModuleValues &values);

// A value that is missing or not a number reads as its default.
Placement readPlacement(const SettingsStore &store);
void writePlacement(SettingsStore &store, const Placement &placement);

PixelRect toPixels(const Placement &placement);
// An outer rectangle brought onto the screens, given as their available areas: no larger
// than the screen it is put on (and then wholly on it), and placed so that its title bar
// lies on a screen (then it is left where it is) or else moved onto the first screen. No
// screens: unchanged.
PixelRect clampToScreens(const PixelRect &outer, const QList<QRect> &available);
// The place to store for a window now at `now`: each value read at start-up is kept where
// it still gives the same pixel, so a window that has not moved writes back what it read.
Placement toTwips(const PixelRect &now, const Placement &loaded);

} // namespace appsettings
