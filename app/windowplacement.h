// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;
class SettingsStore;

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

namespace windowplacement {

// Stored twips in pixels; a stored 1e30 stays far inside int.
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

// A value that is missing or not a number reads as its default.
Placement readPlacement(const SettingsStore &store);
void writePlacement(SettingsStore &store, const Placement &placement);

PixelRect toPixels(const Placement &placement);

// The title bar's strip at the top of the outer rectangle, and how much of its left end
// (with the window menu) must be on a screen to catch it with the pointer.
inline constexpr int kTitleBar = 24, kGrip = 100;
// The smallest outer size a stored place gives.
inline constexpr int kMinWidth = 160, kMinHeight = 100;

// An outer rectangle brought onto the screens, given as their available areas. A width or
// height of nothing or less is the default one, a smaller one than the least grows to it,
// and none is larger than the screen that shows most of the window. Where the left end of
// its title bar lies on the screens and the size is kept, it stays where it is; otherwise
// it is put wholly on that screen (the first one when none shows any of it). No screens:
// unchanged.
PixelRect clampToScreens(const PixelRect &outer, const QList<QRect> &available);
// The place to store for a window now at `now`: each value read at start-up is kept where
// it still gives the same pixel, so a window that has not moved writes back what it read.
Placement toTwips(const PixelRect &now, const Placement &loaded);

// The screens' available areas, the primary screen's first.
QList<QRect> availableScreens();

} // namespace windowplacement

// Places a top-level window from the settings and writes its place back: the stored values
// are the outer rectangle, which is fitted inside the frame once the window manager has
// framed the window.
class MainWindowPlacement : public QObject {
public:
    explicit MainWindowPlacement(QWidget *window);

    // Reads the place and gives it to the window (before it is first shown).
    void place(const SettingsStore &store);
    // When the settings held no place: the window opens with at least this client size
    // (the first class window whole, and the preview beside it), as far as the available
    // screen allows. A stored place is kept as it is.
    void fitClient(QSize client);
    // The shown window grows to at least this client size, stored place or not, as far as
    // its screen's available area allows, moving left or up where it would pass its edge.
    // Not while it is maximized, minimized or full screen.
    void growClient(QSize client);
    // Writes the window's outer rectangle, unless it is minimized.
    void save(SettingsStore &store) const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void settle();

    QWidget *m_window;
    Placement m_loaded;
    PixelRect m_placedOuter; // the outer rectangle the window was given at start-up
    QRect m_given;           // the geometry given at start-up, before the frame is known
    bool m_stored = false;   // the settings held a place
    QSize m_fitClient;       // with none: the client size the window opens with
    bool m_placing = false;  // until the window has been fitted into its frame
    int m_tries = 0;
};
