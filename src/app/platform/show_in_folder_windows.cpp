// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "show_in_folder.h"

namespace vexalo {

// Explorer opens the folder with the file selected when given the file's own
// item list and no children. The shell needs COM on this thread; Qt has
// usually started it already, and then this only takes another reference.
void showInFolder(const QString& filePath) {
  const QFileInfo file(filePath);
  const QString native = QDir::toNativeSeparators(file.absoluteFilePath());
  bool shown = false;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (PIDLIST_ABSOLUTE item = ILCreateFromPathW(reinterpret_cast<PCWSTR>(native.utf16()))) {
    shown = SUCCEEDED(SHOpenFolderAndSelectItems(item, 0, nullptr, 0));
    ILFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  if (!shown) QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

}  // namespace vexalo
