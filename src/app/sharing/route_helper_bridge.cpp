// SPDX-License-Identifier: GPL-3.0-or-later
#include "route_helper_bridge.h"

#include <QJSValue>
#include <QVariantList>

#include "utils/route_utils.h"

namespace vexalo {

namespace {

// Lets QML build share links by turning its loosely typed values into the standard C++ types that
// RouteHelper takes. Locale, page and id become optional strings and params a list of pairs; the
// finished link goes back as a QString.
std::optional<std::string> segment(const QVariant& value) {
  QVariant plain = value.canConvert<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
  // Tested after unwrapping, since a script's null or undefined may sit inside a QJSValue.
  if (!plain.isValid() || plain.isNull()) return std::nullopt;
  return plain.toString().toStdString();
}

RouteHelper::Params pairs(const QVariant& value) {
  RouteHelper::Params result;
  const QVariant plain = value.canConvert<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
  for (const QVariant& entry : plain.toList()) {
    const QVariantList pair = entry.toList();
    // Skips an entry that isn't exactly a key and a value: [["a", "b"], ["c"]] gives one pair.
    if (pair.size() != 2) continue;
    result.emplace_back(pair[0].toString().toStdString(), pair[1].toString().toStdString());
  }
  return result;
}

}  // namespace

RouteHelperBridge::RouteHelperBridge(QObject* parent) : QObject(parent) {}

QString RouteHelperBridge::domain() const { return QString::fromStdString(RouteHelper::domain()); }

QString RouteHelperBridge::buildRoute(const QVariant& locale, const QVariant& page,
                                      const QVariant& id, const QVariant& params) const {
  return QString::fromStdString(
      RouteHelper::buildRoute(segment(locale), segment(page), segment(id), pairs(params)));
}

}  // namespace vexalo
