# SPDX-License-Identifier: GPL-3.0-or-later
# Assembles the served sample corpus folder from the committed corpus.json and
# the media generated at build time: every storage file that corpus.json names
# is made here, so the two cannot drift apart.
#
# Run with cmake -P and these variables:
#   CORPUS_JSON   the committed corpus.json
#   OUTPUT_DIR    the corpus folder to (re)build
#   BOOK_PDF, TONE_MP3, PATTERN_MP4, ARTICLE_DOCX
#                 the generated media, copied under each name that needs them
#   CONVERT       ImageMagick's convert, which draws the cover images

foreach(var CORPUS_JSON OUTPUT_DIR BOOK_PDF TONE_MP3 PATTERN_MP4 ARTICLE_DOCX CONVERT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble_sample_corpus: ${var} is not set")
  endif()
endforeach()

file(READ "${CORPUS_JSON}" corpus)
# Start from nothing so that a file dropped from corpus.json leaves the folder too.
file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}/storage")

set(media_pdf "${BOOK_PDF}")
set(media_mp3 "${TONE_MP3}")
set(media_mp4 "${PATTERN_MP4}")
set(media_docx "${ARTICLE_DOCX}")

# Cover colours, picked by the content's position so neighbours differ.
set(palette
  "#0a8270-#0d3b34" "#1b4f8a-#0c2340" "#8a4b1b-#3b1f0c" "#6a1b8a-#2b0c3b"
  "#1b8a3c-#0c3b1a" "#8a1b3c-#3b0c1a" "#5c6b1b-#2a300c" "#1b7a8a-#0c353b")
list(LENGTH palette palette_size)

function(storage_target relative out)
  if(relative MATCHES "^/" OR relative MATCHES "(^|/)\\.\\.?(/|$)" OR relative MATCHES "\\\\")
    message(FATAL_ERROR "assemble_sample_corpus: storage path leaves the folder: ${relative}")
  endif()
  set(${out} "${OUTPUT_DIR}/storage/${relative}" PARENT_SCOPE)
endfunction()

string(JSON count LENGTH "${corpus}" contents)
set(made 0)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    # Image: a path below the storage folder, or an outside address left alone.
    string(JSON image_type TYPE "${corpus}" contents ${i} image)
    if(image_type STREQUAL "STRING")
      string(JSON image GET "${corpus}" contents ${i} image)
      if(NOT image MATCHES "^[a-z]+://")
        storage_target("${image}" target)
        get_filename_component(folder "${target}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        math(EXPR pick "${i} % ${palette_size}")
        list(GET palette ${pick} colours)
        execute_process(
          COMMAND "${CONVERT}" -size 240x320 "gradient:${colours}"
                  -fill "#ffffff38" -draw "circle 120,130 120,70"
                  -fill "#ffffff24" -draw "rectangle 30,230 210,250"
                  -draw "rectangle 30,262 170,276"
                  "${target}"
          RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
          message(FATAL_ERROR "assemble_sample_corpus: convert failed for ${image}")
        endif()
        math(EXPR made "${made} + 1")
      endif()
    endif()

    # Attachments of the corpus's own storage; links and outside files are not ours.
    string(JSON attachments_type TYPE "${corpus}" contents ${i} attachments)
    if(NOT attachments_type STREQUAL "ARRAY")
      continue()
    endif()
    string(JSON attachment_count LENGTH "${corpus}" contents ${i} attachments)
    if(attachment_count EQUAL 0)
      continue()
    endif()
    math(EXPR last_attachment "${attachment_count} - 1")
    foreach(k RANGE ${last_attachment})
      string(JSON url GET "${corpus}" contents ${i} attachments ${k} url)
      if(NOT url MATCHES "^\\{server\\}/storage/(.+)$")
        continue()
      endif()
      set(relative "${CMAKE_MATCH_1}")
      storage_target("${relative}" target)
      get_filename_component(extension "${relative}" LAST_EXT)
      string(TOLOWER "${extension}" extension)
      string(SUBSTRING "${extension}" 1 -1 extension)
      if(NOT DEFINED media_${extension})
        message(FATAL_ERROR "assemble_sample_corpus: no sample media for .${extension} (${url})")
      endif()
      get_filename_component(folder "${target}" DIRECTORY)
      file(MAKE_DIRECTORY "${folder}")
      file(COPY_FILE "${media_${extension}}" "${target}")
      math(EXPR made "${made} + 1")
    endforeach()
  endforeach()
endif()

# Last, since the build takes this file as the sign of a finished folder.
file(COPY_FILE "${CORPUS_JSON}" "${OUTPUT_DIR}/corpus.json")
message(STATUS "Sample corpus: ${count} contents, ${made} storage files in ${OUTPUT_DIR}")
