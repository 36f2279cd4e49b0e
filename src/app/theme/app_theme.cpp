// SPDX-License-Identifier: GPL-3.0-or-later
#include "theme/app_theme.h"

#include "settings/settings_controller.h"

namespace vexalo {

namespace {

// The Universal style's own accent colour (cobalt), which the dark theme keeps.
constexpr QRgb kUniversalAccent = 0xFF3E65FF;

int mixChannel(int from, int to, int percent) {
  return (from * 100 + (to - from) * percent + 50) / 100;
}

QFont textStyle(const QFont& base, int pixelSize, QFont::Weight weight) {
  QFont font = base;
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

struct TypeRamp {
  int display, titleLarge, title, subtitle, bodyLarge, bodyStrong, body;
};

void fillTypography(Typography& typography, const QFont& base, const TypeRamp& sizes) {
  typography.display = textStyle(base, sizes.display, QFont::DemiBold);
  typography.titleLarge = textStyle(base, sizes.titleLarge, QFont::DemiBold);
  typography.title = textStyle(base, sizes.title, QFont::DemiBold);
  typography.subtitle = textStyle(base, sizes.subtitle, QFont::DemiBold);
  typography.bodyLarge = textStyle(base, sizes.bodyLarge, QFont::Normal);
  typography.bodyStrong = textStyle(base, sizes.bodyStrong, QFont::DemiBold);
  typography.body = textStyle(base, sizes.body, QFont::Normal);
}

ThemeData* makeLightTheme(QObject* parent) {
  QFont font;
  font.setFamilies({QString::fromLatin1(AppTheme::kFontFamily)});
  const QColor accent = QColor::fromRgba(AppTheme::kAccent);
  auto* theme = new ThemeData(false, font, accent, parent);
  fillTypography(*theme->typography(), font, {48, 40, 32, 24, 20, 18, 16});

  auto* filled = new ButtonStyle(theme);
  filled->backgroundColor = accent;
  filled->foregroundColor = Qt::white;
  filled->font = theme->typography()->body;
  filled->horizontalPadding = filled->verticalPadding = 10;
  filled->radius = 50;

  // Only the shape is the theme's own; the rest is the style's flat,
  // accent-coloured link button.
  auto* hyperlink = new ButtonStyle(theme);
  hyperlink->foregroundColor = accent;
  hyperlink->font = font;
  hyperlink->horizontalPadding = 8;
  hyperlink->verticalPadding = 4;
  hyperlink->radius = 50;

  auto* outlined = new ButtonStyle(theme);
  outlined->foregroundColor = Qt::black;  // the light style's text colour
  outlined->font = font;
  outlined->horizontalPadding = outlined->verticalPadding = 10;
  outlined->radius = 50;
  outlined->borderColor = accent;
  outlined->borderWidth = 1;

  theme->setButtonStyles(filled, hyperlink, outlined);
  return theme;
}

// The style's dark look as it comes: the platform font, the style's accent and
// its own buttons. The Universal style has no text styles of its own, so the
// Windows type ramp stands in.
ThemeData* makeDarkTheme(QObject* parent) {
  auto* theme = new ThemeData(true, QFont(), QColor::fromRgba(kUniversalAccent), parent);
  fillTypography(*theme->typography(), QFont(), {68, 40, 28, 20, 18, 14, 14});
  return theme;
}

}  // namespace

QColor mixColor(const QColor& from, const QColor& to, int percent) {
  return QColor(
      mixChannel(from.red(), to.red(), percent), mixChannel(from.green(), to.green(), percent),
      mixChannel(from.blue(), to.blue(), percent), mixChannel(from.alpha(), to.alpha(), percent));
}

AccentColor::AccentColor(const QColor& color, QObject* parent)
    : QObject(parent),
      darkest_(mixColor(color, Qt::black, 38)),
      darker_(mixColor(color, Qt::black, 30)),
      dark_(mixColor(color, Qt::black, 15)),
      normal_(color),
      light_(mixColor(color, Qt::white, 15)),
      lighter_(mixColor(color, Qt::white, 30)),
      lightest_(mixColor(color, Qt::white, 38)) {}

ThemeData::ThemeData(bool isDark, const QFont& font, const QColor& accent, QObject* parent)
    : QObject(parent),
      isDark_(isDark),
      font_(font),
      accent_(accent),
      accentColor_(new AccentColor(accent, this)),
      typography_(new Typography(this)) {}

void ThemeData::setButtonStyles(ButtonStyle* defaultButton, ButtonStyle* hyperlinkButton,
                                ButtonStyle* outlinedButton) {
  defaultButton_ = defaultButton;
  hyperlinkButton_ = hyperlinkButton;
  outlinedButton_ = outlinedButton;
}

AppTheme::AppTheme(const SettingsController& settings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      lightTheme_(makeLightTheme(this)),
      darkTheme_(makeDarkTheme(this)) {
  // The mode is fixed once the settings are loaded; a reload may still change it.
  connect(&settings, &SettingsController::changed, this, [this, shown = current()]() mutable {
    if (current() == shown) return;
    shown = current();
    emit currentChanged();
  });
}

ThemeData* AppTheme::current() const {
  return settings_.themeMode() == SettingsController::ThemeMode::Dark ? darkTheme_ : lightTheme_;
}

AppTheme* AppTheme::create(QQmlEngine*, QJSEngine*) { return new AppTheme(settingsController()); }

}  // namespace vexalo
