# SPDX-License-Identifier: GPL-3.0-or-later
# Copies FILES (a list, maybe empty) into DEST, and the folder FOLDER (if
# given) below it.
foreach(file IN LISTS FILES)
  file(COPY ${file} DESTINATION ${DEST})
endforeach()
if(FOLDER)
  file(COPY ${FOLDER} DESTINATION ${DEST})
endif()
