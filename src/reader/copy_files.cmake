# Copies FILES (a list, maybe empty) into DEST.
foreach(file IN LISTS FILES)
  file(COPY ${file} DESTINATION ${DEST})
endforeach()
