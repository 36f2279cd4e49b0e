# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix
# threads variant, which std::thread and std::mutex need).
# scripts/test-windows-core builds the libraries into VEXALO_WINDOWS_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_host x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_host}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_host}-windres)

set(VEXALO_WINDOWS_PREFIX "" CACHE PATH "Where the Windows builds of the libraries are installed")
set(CMAKE_FIND_ROOT_PATH ${VEXALO_WINDOWS_PREFIX} /usr/${mingw_host})
# Programs run on the build machine; libraries, headers and packages are the
# Windows ones only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the Windows libraries' .pc files, not the build machine's.
# (The checks' own projects read this file again without the prefix, and
# must not undo it.)
if(VEXALO_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${VEXALO_WINDOWS_PREFIX}/lib/pkgconfig")
endif()

# Programs linked statically (the C and C++ runtimes and winpthreads too), so
# that they run from any folder, under Wine as well, without DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
