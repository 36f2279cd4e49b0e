// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_types.h"

#include <QQmlEngine>

#include "test_accessibility.h"
#include "test_database.h"
#include "test_desktop.h"
#include "test_keyboard.h"
#include "test_layout.h"

namespace vexalo::testing {
namespace {

// Offers the shared test helpers to QML as singletons of one module, using a template that pairs a
// type with its QML name. The factory runs when an engine first needs the singleton, and that
// engine then owns the object.
template <typename Type>
void registerSingleton(const char* name) {
  qmlRegisterSingletonType<Type>("VexaloTest", 1, 0, name,
                                 [](QQmlEngine*, QJSEngine*) -> QObject* { return new Type; });
}

}  // namespace

void registerSharedTestTypes() {
  registerSingleton<TestDatabase>("TestDatabase");
  registerSingleton<TestKeyboard>("TestKeyboard");
  registerSingleton<TestAccessibility>("TestAccessibility");
  registerSingleton<TestDesktop>("TestDesktop");
  registerSingleton<TestLayout>("TestLayout");
}

}  // namespace vexalo::testing
