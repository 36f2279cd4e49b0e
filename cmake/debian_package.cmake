# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of the program, made by `cpack` (scripts/package): what
# the installation rules put under /usr, plus the copyright, changelog and
# manual page that Debian's policy asks of every package.

include(GNUInstallDirs)
set(VEXALO_PACKAGE_NAME vexalo-desktop)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${VEXALO_PACKAGE_NAME})
set(package_files ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${package_files}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/vexalo-desktop.1 ${package_files}/vexalo-desktop.1 @ONLY)
# gzip -n: no name or time stamp inside, so that equal sources give equal packages.
add_custom_command(
  OUTPUT ${package_files}/changelog.gz ${package_files}/vexalo-desktop.1.gz
  COMMAND gzip -9nkf ${package_files}/changelog ${package_files}/vexalo-desktop.1
  DEPENDS ${package_files}/changelog ${package_files}/vexalo-desktop.1
  VERBATIM)
add_custom_target(vexalo-package-docs ALL
  DEPENDS ${package_files}/changelog.gz ${package_files}/vexalo-desktop.1.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${package_files}/changelog.gz
        DESTINATION ${doc_dir})
install(FILES ${package_files}/vexalo-desktop.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VEXALO_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vexalo")
set(CPACK_PACKAGE_CONTACT "Vexalo Desktop developers <developers@vexalo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline reader of a multilingual encyclopedia of Islam")
# The synopsis is the summary above; CPack indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vexalo Desktop keeps a multilingual encyclopedia of Islamic material (about
a hundred languages, for non-Muslims and for Muslims) on this computer, so
that it can be read without a network. It downloads contents, PDFs, audio,
video and images in queued downloads per language that resume after any
interruption, and lets you browse, search, read PDFs, play media, save files
and share links as QR codes, in English and Arabic. Computers of one local
network can download from each other.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vexalo.org")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries the program links come from dpkg-shlibdeps; the QML modules
# and the SVG plugin are loaded at run time, where it cannot see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtqml, qml6-module-qtqml-workerscript, qml6-module-qtquick, \
qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, \
qml6-module-qtquick-window, qml6-module-qtquick-shapes, qml6-module-qtquick-pdf, \
qml6-module-qt5compat-graphicaleffects, libqt6svg6")
# Finding the libraries of the local network needs the Avahi daemon.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "avahi-daemon, qt6-qpa-plugins")
include(CPack)
