// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

namespace vexalo {

class SettingsController;

// The colour moved toward `to` by `percent` %, channel by channel, halves
// rounded up. Integer arithmetic keeps the halves exact.
QColor mixColor(const QColor& from, const QColor& to, int percent);

// The seven shades of an accent colour used for the states of accented
// controls: toward black by 38 %, 30 % and 15 %, the colour itself, and toward
// white by 15 %, 30 % and 38 %.
class AccentColor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Themes provide their accent colours")
  Q_PROPERTY(QColor darkest MEMBER darkest_ CONSTANT)
  Q_PROPERTY(QColor darker MEMBER darker_ CONSTANT)
  Q_PROPERTY(QColor dark MEMBER dark_ CONSTANT)
  Q_PROPERTY(QColor normal MEMBER normal_ CONSTANT)
  Q_PROPERTY(QColor light MEMBER light_ CONSTANT)
  Q_PROPERTY(QColor lighter MEMBER lighter_ CONSTANT)
  Q_PROPERTY(QColor lightest MEMBER lightest_ CONSTANT)

 public:
  explicit AccentColor(const QColor& color, QObject* parent = nullptr);

  QColor darkest() const { return darkest_; }
  QColor darker() const { return darker_; }
  QColor dark() const { return dark_; }
  QColor normal() const { return normal_; }
  QColor light() const { return light_; }
  QColor lighter() const { return lighter_; }
  QColor lightest() const { return lightest_; }

 private:
  QColor darkest_, darker_, dark_, normal_, light_, lighter_, lightest_;
};

// The text styles of a theme. Colours are left to the style's text colours.
class Typography : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Themes provide their typography")
  Q_PROPERTY(QFont display MEMBER display CONSTANT)
  Q_PROPERTY(QFont titleLarge MEMBER titleLarge CONSTANT)
  Q_PROPERTY(QFont title MEMBER title CONSTANT)
  Q_PROPERTY(QFont subtitle MEMBER subtitle CONSTANT)
  Q_PROPERTY(QFont bodyLarge MEMBER bodyLarge CONSTANT)
  Q_PROPERTY(QFont bodyStrong MEMBER bodyStrong CONSTANT)
  Q_PROPERTY(QFont body MEMBER body CONSTANT)

 public:
  using QObject::QObject;

  QFont display, titleLarge, title, subtitle, bodyLarge, bodyStrong, body;
};

// How one kind of button looks at rest; the button components derive their
// hovered and pressed looks from it and from the accent shades.
class ButtonStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Themes provide their button styles")
  Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor CONSTANT)
  Q_PROPERTY(QColor foregroundColor MEMBER foregroundColor CONSTANT)
  Q_PROPERTY(QFont font MEMBER font CONSTANT)
  Q_PROPERTY(qreal horizontalPadding MEMBER horizontalPadding CONSTANT)
  Q_PROPERTY(qreal verticalPadding MEMBER verticalPadding CONSTANT)
  Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
  Q_PROPERTY(QColor borderColor MEMBER borderColor CONSTANT)
  Q_PROPERTY(qreal borderWidth MEMBER borderWidth CONSTANT)

 public:
  using QObject::QObject;

  QColor backgroundColor = Qt::transparent;
  QColor foregroundColor;
  QFont font;
  qreal horizontalPadding = 0;
  qreal verticalPadding = 0;
  qreal radius = 0;
  QColor borderColor = Qt::transparent;
  qreal borderWidth = 0;
};

// One complete look of the interface, applied to the Universal style by the
// root view.
class ThemeData : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("AppTheme provides the themes")
  Q_PROPERTY(bool isDark MEMBER isDark_ CONSTANT)
  // The window's font; a font with nothing set keeps the platform's.
  Q_PROPERTY(QFont font MEMBER font_ CONSTANT)
  Q_PROPERTY(QColor accent MEMBER accent_ CONSTANT)
  Q_PROPERTY(vexalo::AccentColor* accentColor READ accentColor CONSTANT)
  Q_PROPERTY(vexalo::Typography* typography READ typography CONSTANT)
  // Null in a theme that keeps the style's own buttons.
  Q_PROPERTY(vexalo::ButtonStyle* defaultButton READ defaultButton CONSTANT)
  Q_PROPERTY(vexalo::ButtonStyle* hyperlinkButton READ hyperlinkButton CONSTANT)
  Q_PROPERTY(vexalo::ButtonStyle* outlinedButton READ outlinedButton CONSTANT)

 public:
  ThemeData(bool isDark, const QFont& font, const QColor& accent, QObject* parent = nullptr);

  bool isDark() const { return isDark_; }
  const QFont& font() const { return font_; }
  QColor accent() const { return accent_; }
  AccentColor* accentColor() const { return accentColor_; }
  Typography* typography() const { return typography_; }
  ButtonStyle* defaultButton() const { return defaultButton_; }
  ButtonStyle* hyperlinkButton() const { return hyperlinkButton_; }
  ButtonStyle* outlinedButton() const { return outlinedButton_; }

  void setButtonStyles(ButtonStyle* defaultButton, ButtonStyle* hyperlinkButton,
                       ButtonStyle* outlinedButton);

 private:
  bool isDark_;
  QFont font_;
  QColor accent_;
  AccentColor* accentColor_;
  Typography* typography_;
  ButtonStyle* defaultButton_ = nullptr;
  ButtonStyle* hyperlinkButton_ = nullptr;
  ButtonStyle* outlinedButton_ = nullptr;
};

// The application's two themes and the one in force, chosen by the theme mode
// of the settings.
class AppTheme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(vexalo::ThemeData* lightTheme READ lightTheme CONSTANT)
  Q_PROPERTY(vexalo::ThemeData* darkTheme READ darkTheme CONSTANT)
  Q_PROPERTY(vexalo::ThemeData* current READ current NOTIFY currentChanged)

 public:
  static constexpr QRgb kAccent = 0xFF0A8270;
  static constexpr const char* kFontFamily = "Janna-LT";

  explicit AppTheme(const SettingsController& settings, QObject* parent = nullptr);

  ThemeData* lightTheme() const { return lightTheme_; }
  ThemeData* darkTheme() const { return darkTheme_; }
  ThemeData* current() const;

  static AppTheme* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

 signals:
  void currentChanged();

 private:
  const SettingsController& settings_;
  ThemeData* lightTheme_;
  ThemeData* darkTheme_;
};

}  // namespace vexalo
