# SPDX-License-Identifier: GPL-3.0-or-later
# Runs PROGRAM in a fresh RUN_DIR with --exit-after 2 and checks that it quits
# on its own with status 0, leaving "<timestamp> - MYAPP STARTED" in log.txt.
file(REMOVE_RECURSE ${RUN_DIR})
file(MAKE_DIRECTORY ${RUN_DIR})
execute_process(
  COMMAND ${PROGRAM} --exit-after 2
  WORKING_DIRECTORY ${RUN_DIR}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  TIMEOUT 30)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "The program ended with '${status}':\n${output}")
endif()
if(NOT EXISTS ${RUN_DIR}/log.txt)
  message(FATAL_ERROR "The program wrote no log.txt in its working directory:\n${output}")
endif()
file(STRINGS ${RUN_DIR}/log.txt lines)
set(line_pattern "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9]([0-9][0-9][0-9])? - MYAPP STARTED$")
set(found FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "${line_pattern}")
    set(found TRUE)
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "log.txt holds no start line; it reads:\n${lines}")
endif()
