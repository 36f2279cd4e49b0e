// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vexalo::testing {

// Registers the helpers that QML tests and the end-to-end tests share under
// the module "VexaloTest": TestDatabase, TestKeyboard, TestAccessibility and TestDesktop.
void registerSharedTestTypes();

}  // namespace vexalo::testing
