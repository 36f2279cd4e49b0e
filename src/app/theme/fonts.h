// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vexalo::fonts {

// The families that screens name; the embedded fonts answer to them.
inline constexpr const char* kTextFamily = "Janna-LT";
inline constexpr const char* kLineIconsFamily = "Awesome Line Icons 1.3.0";
inline constexpr const char* kSolidIconsFamily = "FontAwesomeSolid";

// Registers the fonts embedded at build time and makes each family above
// resolve to them; false (with a warning) when a font could not be loaded.
// Needs the GUI application object.
bool registerApplicationFonts();

}  // namespace vexalo::fonts
