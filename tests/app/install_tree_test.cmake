# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a folder tree of its own and checks that every file
# a desktop needs is there. Run by ctest with BUILD_DIR, PREFIX and APP_ID.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installation failed: ${result}")
endif()
set(expected
  bin/vexalo-desktop
  ${PDF_CHECK}
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/icons/hicolor/scalable/apps/${APP_ID}.svg
  # the browser reader's files, where the program looks for them
  share/vexalo-desktop/reader/reader.css
  share/vexalo-desktop/reader/pdf_reader.js
  share/vexalo-desktop/reader/fonts/arabic.ttf
  share/vexalo-desktop/reader/pdfjs/pdf.min.mjs
  share/vexalo-desktop/reader/pdfjs/pdf.worker.min.mjs
  share/vexalo-desktop/reader/pdfjs/pdf_viewer.mjs
  share/vexalo-desktop/reader/pdfjs/images/loading-icon.gif)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "missing from the installation: ${path}")
  endif()
endforeach()
# Each icon is drawn at its own size.
foreach(size 16 256)
  file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png header LIMIT 24 HEX)
  string(SUBSTRING ${header} 32 8 width)
  math(EXPR width_value "0x${width}")
  if(NOT width_value EQUAL size)
    message(FATAL_ERROR "the ${size} pixel icon is ${width_value} pixels wide")
  endif()
endforeach()
# The helper that opens a PDF before the viewer does lies where the program
# looks for it, relative to its own folder, and runs from there.
get_filename_component(pdf_check_folder ${PREFIX}/${PDF_CHECK} DIRECTORY)
file(RELATIVE_PATH from_program ${PREFIX}/bin ${pdf_check_folder})
if(from_program STREQUAL "")
  set(from_program .)
endif()
if(NOT from_program STREQUAL PDF_CHECK_FROM_PROGRAM)
  message(FATAL_ERROR "the program looks for its PDF helper in ${PDF_CHECK_FROM_PROGRAM}, "
                      "it is installed in ${from_program}")
endif()
file(WRITE ${PREFIX}/not-a-document.pdf "<html>404</html>")
execute_process(COMMAND ${PREFIX}/${PDF_CHECK} ${PREFIX}/not-a-document.pdf
                INPUT_FILE /dev/null OUTPUT_VARIABLE answer RESULT_VARIABLE result TIMEOUT 30)
if(NOT result EQUAL 0 OR NOT answer STREQUAL "damaged invalid file format\n")
  message(FATAL_ERROR "the installed PDF helper answered \"${answer}\" (${result})")
endif()
