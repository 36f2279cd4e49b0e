// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vexalo {

// The program's licence and its third-party parts for the About page: the
// core's list (what --version prints), as the desktop program carries it.
class LicenceBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Licences)
  QML_SINGLETON
  Q_PROPERTY(QString version READ version CONSTANT)
  Q_PROPERTY(QString copyright READ copyright CONSTANT)
  Q_PROPERTY(QString copyrightYears READ copyrightYears CONSTANT)
  Q_PROPERTY(QString licenceName READ licenceName CONSTANT)
  // Where the GPL's text is, and the file of the parts' notices.
  Q_PROPERTY(QString gplText READ gplText CONSTANT)
  Q_PROPERTY(QString notices READ notices CONSTANT)
  // One map a part: name, copyright, licence, noticeEnglish, noticeArabic.
  Q_PROPERTY(QVariantList parts READ parts CONSTANT)

 public:
  explicit LicenceBridge(QObject* parent = nullptr);

  QString version() const;
  QString copyright() const;
  QString copyrightYears() const;
  QString licenceName() const;
  QString gplText() const;
  QString notices() const;
  QVariantList parts() const;
};

}  // namespace vexalo
