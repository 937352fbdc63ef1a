# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test runners. A desktop session passes on settings that change how Qt
# sizes, scales and draws windows (a HiDPI scale, a font DPI, a style or platform theme);
# the tests measure window sizes and places at Qt's own defaults, so none of these is
# passed on to them. The platform a test runs on (QT_QPA_PLATFORM) is set by the test.
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
      QT_ENABLE_HIGHDPI_SCALING QT_SCALE_FACTOR_ROUNDING_POLICY QT_USE_PHYSICAL_DPI \
      QT_FONT_DPI QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME QT_IM_MODULE \
      XDG_CURRENT_DESKTOP DESKTOP_SESSION
