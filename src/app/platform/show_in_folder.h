// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vexalo {

// Opens the desktop's file manager at the folder holding `filePath`, with the
// file selected where the file manager can do that, else just at the folder.
// Each platform has its own source file. Returns at once: the file manager
// answers, or fails, later.
void showInFolder(const QString& filePath);

}  // namespace vexalo
