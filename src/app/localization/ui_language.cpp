// SPDX-License-Identifier: GPL-3.0-or-later
#include "localization/ui_language.h"

#include <QGuiApplication>

#include "settings/settings_controller.h"

namespace vexalo {

// Resolves the settings' locale into a localization object at construction and again on each
// settings change, then sets the application's layout direction from it. With "fr" stored,
// languageCode stays "fr" while the resolved object is English, left to right.
UiLanguage::UiLanguage(const SettingsController& settings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      localizations_(AppLocalizations::resolve(settings.locale())) {
  connect(&settings, &SettingsController::changed, this, &UiLanguage::follow);
  QGuiApplication::setLayoutDirection(layoutDirection());
}

QString UiLanguage::languageCode() const { return settings_.locale(); }

Qt::LayoutDirection UiLanguage::layoutDirection() const {
  return isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void UiLanguage::follow() {
  // Replaced first, because layoutDirection reads it; changed comes last so that listeners find
  // both updated.
  localizations_ = AppLocalizations::resolve(settings_.locale());
  QGuiApplication::setLayoutDirection(layoutDirection());
  emit changed();
}

UiLanguage* UiLanguage::create(QQmlEngine*, QJSEngine*) {
  return new UiLanguage(settingsController());
}

}  // namespace vexalo
