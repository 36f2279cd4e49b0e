// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

#include "localization/localization.h"

class QJSEngine;
class QQmlEngine;

namespace vexalo {

class SettingsController;

// The UI language as the interface applies it: which localization object is
// in force and which way the whole interface runs. It follows the settings,
// and keeps the application's layout direction (the default of text fields,
// menus and dialogs) in step, so a change shows at once without a restart.
// Screens normally read it through the L10n singleton.
class UiLanguage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The UI language code exactly as the settings hold it.
  Q_PROPERTY(QString languageCode READ languageCode NOTIFY changed)
  // "en" or "ar": the supported language the interface shows.
  Q_PROPERTY(QString localeName READ localeName NOTIFY changed)
  Q_PROPERTY(Kind kind READ kind NOTIFY changed)
  Q_PROPERTY(bool isEnglish READ isEnglish NOTIFY changed)
  Q_PROPERTY(bool isRightToLeft READ isRightToLeft NOTIFY changed)
  Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection NOTIFY changed)

 public:
  enum class Kind {
    En = static_cast<int>(AppLocalizations::Kind::En),
    Ar = static_cast<int>(AppLocalizations::Kind::Ar),
  };
  Q_ENUM(Kind)

  explicit UiLanguage(const SettingsController& settings, QObject* parent = nullptr);

  QString languageCode() const;
  QString localeName() const { return localizations_.languageCode(); }
  Kind kind() const { return static_cast<Kind>(localizations_.kind()); }
  bool isEnglish() const { return localizations_.kind() == AppLocalizations::Kind::En; }
  bool isRightToLeft() const { return !isEnglish(); }
  Qt::LayoutDirection layoutDirection() const;

  static UiLanguage* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

 signals:
  void changed();

 private:
  void follow();

  const SettingsController& settings_;
  AppLocalizations localizations_;
};

}  // namespace vexalo
