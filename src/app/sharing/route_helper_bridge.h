// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vexalo {

// Share links for the screens:
//   RouteHelper.buildRoute(SettingsController.locale, "content", String(row.content_source_id))
//   RouteHelper.buildRoute(abr, "muslims", null, [["content_lang", "ar"], ["real_lang", abr]])
// A null or undefined locale, page or id leaves its segment out; params is a
// list of [key, value] pairs, kept in order.
class RouteHelperBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(RouteHelper)
  QML_SINGLETON
  Q_PROPERTY(QString domain READ domain CONSTANT)

 public:
  explicit RouteHelperBridge(QObject* parent = nullptr);

  QString domain() const;
  Q_INVOKABLE QString buildRoute(const QVariant& locale = {}, const QVariant& page = {},
                                 const QVariant& id = {}, const QVariant& params = {}) const;
};

}  // namespace vexalo
