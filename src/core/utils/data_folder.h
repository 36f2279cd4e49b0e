// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace vexalo {

// Where a copy started from the desktop's menu keeps its library. The menu
// starts programs in the home folder, which must not fill with a database and
// a storage folder, so such a copy takes the per-user data folder of the XDG
// base directory rule: $XDG_DATA_HOME/<app id>, or ~/.local/share/<app id>
// when XDG_DATA_HOME is unset, empty or relative (the rule says to ignore a
// relative one). Empty when neither gives an absolute folder.
std::string perUserDataFolder(std::string_view xdgDataHome, std::string_view home,
                              std::string_view appId);

}  // namespace vexalo
