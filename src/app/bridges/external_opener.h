// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexalo {

// Hands things to the rest of the desktop: a stored attachment to the
// application the system opens that kind of file with, a content's link to
// the default web browser. Both go through QDesktopServices, so tests can
// stand in for the desktop with a URL handler.
class ExternalOpener : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit ExternalOpener(QObject* parent = nullptr);

  // Opens the stored file of `storedPath` in the platform's default
  // application for it. False when there is no stored file or nothing
  // could open it.
  Q_INVOKABLE bool openWithDefaultApplication(const QString& storedPath) const;
  // Opens a web address (http or https only: the address comes from the
  // content server) in the default browser. False for any other address.
  Q_INVOKABLE bool openLink(const QString& address) const;
  // Whether `address` is one openLink opens.
  Q_INVOKABLE bool isWebAddress(const QString& address) const;
};

}  // namespace vexalo
