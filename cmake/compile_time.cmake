# SPDX-License-Identifier: GPL-3.0-or-later
# What keeps the build short (every newcomer and every CI run waits for it).
#
# Precompiled headers: the heavy third-party headers (nlohmann-json,
# GoogleTest, cpp-httplib, Qt) parsed once per target instead of once per
# source file. Only system headers go in, never the project's own: the
# precompiled header is then the same in every checkout, and the compiler
# cache shares it, and everything compiled with it, between them.
#
# A target either precompiles its own set or reuses another target's, which it
# may only do when both compile with the same options (the compiler checks the
# options and the macros the headers read, and warns with -Winvalid-pch).
option(VEXALO_PRECOMPILED_HEADERS "Precompile the heavy third-party headers" ON)

set(VEXALO_PCH_STD
  <algorithm> <atomic> <chrono> <cstdint> <cstdio> <filesystem> <fstream> <functional>
  <map> <memory> <mutex> <optional> <set> <stdexcept> <string> <string_view> <thread>
  <utility> <vector>)
# The core and everything without Qt: the JSON library, in most of them
# through the engine's headers.
set(VEXALO_PCH_CORE ${VEXALO_PCH_STD} <nlohmann/json.hpp>)
set(VEXALO_PCH_GTEST <gtest/gtest.h>)
set(VEXALO_PCH_GMOCK <gmock/gmock.h>)
set(VEXALO_PCH_HTTPLIB <httplib.h>)
# The Qt classes the bridges, the screens' generated code and the QML tests
# all use.
set(VEXALO_PCH_QT ${VEXALO_PCH_STD}
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QVariantList>
  <QtCore/QVariantMap> <QtCore/QHash> <QtCore/QUrl> <QtCore/QDir> <QtCore/QFile>
  <QtCore/QFileInfo> <QtCore/QTimer> <QtCore/QPointer> <QtCore/QCoreApplication>
  <QtGui/QGuiApplication> <QtGui/QImage>
  <QtQml/qqml.h> <QtQml/qqmlprivate.h> <QtQml/QQmlEngine>
  <QtQuick/QQuickItem> <QtQuick/QQuickWindow>)

# vexalo_unoptimized_test(<target>): a GoogleTest program whose own sources
# are compiled without optimization. Their time goes to generating code for
# the test bodies, which only call the libraries (compiled as the build type
# says, and what the tests are about); -O0 roughly halves it. Asserts stay as
# the build type has them.
function(vexalo_unoptimized_test target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O0>)
  endif()
endfunction()

# vexalo_precompile_headers(<target> <header>...): the target's own set.
function(vexalo_precompile_headers target)
  if(VEXALO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# vexalo_reuse_precompiled_headers(<target> <from>): the set of <from>, whose
# compile options <target> shares.
function(vexalo_reuse_precompiled_headers target from)
  if(VEXALO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
