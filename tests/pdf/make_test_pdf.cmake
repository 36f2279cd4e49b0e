# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a PostScript program of PAGES A4 pages and turns it into a PDF with
# ghostscript's ps2pdf, so that the PDF tests and the PDF benchmark read real
# documents made from Debian tools rather than committed files.
#
# Every page carries its number ("Page 7 of 12") and a few lines of text. The
# word MARKER_WORD appears on page MARKER_PAGE only; REPEATED_WORD appears once
# on each page listed in REPEATED_PAGES. Run with cmake -P and:
#   PS2PDF          ghostscript's ps2pdf
#   OUTPUT          the PDF to write (the .ps goes beside it)
#   PAGES           page count
#   MARKER_WORD, MARKER_PAGE            (optional)
#   REPEATED_WORD, REPEATED_PAGES       (optional; page numbers split by commas)
#   USER_PASSWORD   (optional) locks the document: it opens only with it

cmake_minimum_required(VERSION 3.25)

foreach(var PS2PDF OUTPUT PAGES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_test_pdf: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED MARKER_PAGE)
  set(MARKER_PAGE 0)
endif()
if(NOT DEFINED REPEATED_PAGES)
  set(REPEATED_PAGES "")
endif()
string(REPLACE "," ";" REPEATED_PAGES "${REPEATED_PAGES}")

set(ps "%!PS-Adobe-3.0
%%Title: Vexalo test document
%%Pages: ${PAGES}
%%BoundingBox: 0 0 595 842
%%EndComments
/title { /Helvetica-Bold findfont 28 scalefont setfont } def
/body { /Helvetica findfont 13 scalefont setfont } def
/line { 72 exch moveto show } def
")

foreach(number RANGE 1 ${PAGES})
  string(APPEND ps "%%Page: ${number} ${number}
<< /PageSize [595 842] >> setpagedevice
title (Page ${number}) 740 line
body
(This page belongs to a document made for the tests of the PDF reader.) 690 line
(Each page says which page it is, so a reader can tell where it stands.) 670 line
")
  if(number EQUAL MARKER_PAGE)
    string(APPEND ps "(The word ${MARKER_WORD} appears on this page and on no other.) 620 line\n")
  endif()
  if(number IN_LIST REPEATED_PAGES)
    string(APPEND ps "(A ${REPEATED_WORD} lies on this page.) 580 line\n")
  endif()
  string(APPEND ps "(Page ${number} of ${PAGES}) 60 line
showpage
")
endforeach()
string(APPEND ps "%%EOF\n")

get_filename_component(folder "${OUTPUT}" DIRECTORY)
get_filename_component(stem "${OUTPUT}" NAME_WE)
file(MAKE_DIRECTORY "${folder}")
set(ps_file "${folder}/${stem}.ps")
file(WRITE "${ps_file}" "${ps}")
set(lock_options "")
if(DEFINED USER_PASSWORD)
  # pdfwrite encrypts only with an owner password as well.
  set(lock_options -sOwnerPassword=owner-${USER_PASSWORD} -sUserPassword=${USER_PASSWORD} -dEncryptionR=3
                   -dKeyLength=128)
endif()
execute_process(COMMAND "${PS2PDF}" ${lock_options} "${ps_file}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${OUTPUT}")
  message(FATAL_ERROR "make_test_pdf: ps2pdf failed for ${ps_file}")
endif()
