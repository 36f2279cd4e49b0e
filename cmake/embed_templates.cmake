# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUTPUT, a C++ source that defines vexalo::reader::embeddedTemplates():
# the name (the path under ROOT without its extension) and the text of every
# file of FILES.
set(entries "")
foreach(file IN LISTS FILES)
  file(RELATIVE_PATH name "${ROOT}" "${file}")
  string(REGEX REPLACE "\\.[^./]*$" "" name "${name}")
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f]){24})" "\\1\"\n    \"" escaped "${escaped}")
  string(APPEND entries "    {\"${name}\", std::string_view(\n    \"${escaped}\", ${size})},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from src/reader/templates; do not edit.\n"
"#include <string_view>\n#include <utility>\n#include <vector>\n"
"namespace vexalo::reader {\n"
"const std::vector<std::pair<std::string_view, std::string_view>>& embeddedTemplates() {\n"
"  static const std::vector<std::pair<std::string_view, std::string_view>> templates = {\n"
"${entries}  };\n  return templates;\n}\n}  // namespace vexalo::reader\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
