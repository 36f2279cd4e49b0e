// SPDX-License-Identifier: GPL-3.0-or-later
#include "licence_bridge.h"

#include <QVariantMap>
#include <string_view>

#include "about/licences.h"

namespace vexalo {

namespace {

// Hands the core's licence data to QML as Qt strings. The short texts pass through one helper that
// converts from UTF-8 with an explicit length, since a string_view need not end in a null; the
// long texts come as std::string. Nothing is kept here: each read converts again, and the list of
// parts is built anew.
QString qString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

LicenceBridge::LicenceBridge(QObject* parent) : QObject(parent) {}

QString LicenceBridge::version() const { return QStringLiteral(VEXALO_VERSION); }

QString LicenceBridge::copyright() const { return qString(licences::kCopyright); }

QString LicenceBridge::copyrightYears() const { return qString(licences::kCopyrightYears); }

QString LicenceBridge::licenceName() const { return qString(licences::kLicenceName); }

QString LicenceBridge::gplText() const { return QString::fromStdString(licences::licenceTexts().gpl); }

QString LicenceBridge::notices() const { return QString::fromStdString(licences::licenceTexts().notices); }

QVariantList LicenceBridge::parts() const {
  QVariantList rows;
  for (const licences::ThirdPartyPart& part : licences::partsOf(licences::kDesktop)) {
    // QML reads these values by key, so a key renamed here shows up there as undefined, not as a
    // compile error.
    rows.append(QVariantMap{{QStringLiteral("name"), qString(part.name)},
                            {QStringLiteral("copyright"), qString(part.copyright)},
                            {QStringLiteral("licence"), qString(part.licence)},
                            {QStringLiteral("noticeEnglish"), qString(part.noticeEnglish)},
                            {QStringLiteral("noticeArabic"), qString(part.noticeArabic)}});
  }
  return rows;
}

}  // namespace vexalo
