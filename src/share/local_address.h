// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vexalo {

// The address of this computer that the others on its local network reach:
// a private IPv4 address of an interface that is up, or "127.0.0.1" when
// there is none (only this computer's programs reach it then). One source
// per system: local_address_posix.cpp, local_address_windows.cpp.
std::string localNetworkAddress();

}  // namespace vexalo
