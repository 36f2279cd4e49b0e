// SPDX-License-Identifier: GPL-3.0-or-later
#include "constants/config.h"

#include "build_settings.h"

namespace vexalo {

namespace {
// Keeps the two settings in function-local statics that start from the build's macros. The address
// builders read the current value on each call, so an override reaches only strings built after
// it.
std::string& serverBaseSetting() {
  static std::string value = VEXALO_SERVER_BASE;
  return value;
}
std::string& markerSetting() {
  static std::string value = VEXALO_MEDIA_HOST_MARKER;
  return value;
}
}  // namespace

const std::string& Config::serverBase() { return serverBaseSetting(); }
const std::string& Config::mediaHostMarker() { return markerSetting(); }

void Config::setServerBase(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Every trailing slash is gone by now, so "host//" is stored as "host" and the joins do not
  // double theirs.
  serverBaseSetting() = std::move(base);
}

void Config::setMediaHostMarker(std::string marker) { markerSetting() = std::move(marker); }

std::string Config::apiBase(const std::string& code) { return serverBase() + "/" + code + "/Api"; }

std::string Config::storageBase() { return serverBase() + "/storage/"; }

}  // namespace vexalo
