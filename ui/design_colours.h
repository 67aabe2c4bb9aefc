#pragma once

#include <QColor>
#include <QPalette>
#include <initializer_list>

class QWidget;

namespace tamsor::ui {

// The colours the design fixes. On a light palette they are drawn exactly so.
inline const QColor kDesignBlue(0x00, 0x00, 0xFF);  // captions, links, command texts, renamed rows
inline const QColor kReadyGreen(0x00, 0x80, 0x00);  // rows whose new name is ready
inline const QColor kFailRed(0xFF, 0x00, 0x00);     // rows whose rename failed

// Text keeps at least this contrast against what it is drawn on (WCAG's level for body text).
inline constexpr double kMinimumTextContrast = 4.5;

// WCAG 2 relative luminance, from 0 (black) to 1 (white), and the contrast ratio of two
// colours, from 1 (the same) to 21 (black on white).
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& one, const QColor& other);

// A dark theme: the palette's window colour is darker than mid-grey (#808080).
bool IsDarkPalette(const QPalette& palette);

// `designed` as drawn on `background` under `palette`: itself where the palette is light;
// where it is dark, the same hue made lighter until it reads at kMinimumTextContrast
// against `background` (or white, where not even white would).
QColor ToneFor(const QColor& designed, const QPalette& palette, const QColor& background);

// A text role and the role of what that text is drawn on.
struct TextOnBackground {
  QPalette::ColorRole text;
  QPalette::ColorRole background;
};

// Paints the text roles of `widget` in `designed`, each toned for its background, now and
// whenever the widget's palette changes, so that switching the desktop's theme while the
// program runs recolours them.
void KeepDesignColour(QWidget& widget, const QColor& designed,
                      std::initializer_list<TextOnBackground> roles);

// Keeps the text roles of `widget` at its window's own colours, although a parent paints
// them in a design colour (only a group's caption is meant, not what the group holds).
void KeepThemeTextColours(QWidget& widget, std::initializer_list<QPalette::ColorRole> roles);

}  // namespace tamsor::ui
