// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_desktop.h"

#include <QDesktopServices>

namespace vexalo::testing {

namespace {
// Files go to the stand-in file manager, which takes the "file" scheme.
const char* const kSchemes[] = {"http", "https"};
}

TestDesktop::TestDesktop(QObject* parent) : QObject(parent) {}

TestDesktop::~TestDesktop() { giveBack(); }

void TestDesktop::takeOver() {
  opened_.clear();
  emit openedChanged();
  for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
}

void TestDesktop::giveBack() {
  for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void TestDesktop::open(const QUrl& url) {
  opened_.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
  emit openedChanged();
}

}  // namespace vexalo::testing
