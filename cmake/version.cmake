# The program's version data: the ten string items a version resource would carry.
# Generated into a header that the platform layer serves as "the version resource" of our own executable.
set(TAV_VERSION_ITEMS
  "FileVersion=${PROJECT_VERSION}.0"
  "FileDescription=Tavrion - interactive 2-D data plotter"
  "InternalName=Tavrion"
  "OriginalFilename=tavrion"
  "ProductName=Tavrion"
  "ProductVersion=${PROJECT_VERSION}"
  "LegalCopyright=Copyright (C) 2026 the Tavrion developers, GPL-3.0-or-later"
  "LegalTrademarks="
  "CompanyName=The Tavrion developers"
  "Comments=A plotter for engineers' data files")
set(_rows "")
foreach(item IN LISTS TAV_VERSION_ITEMS)
  string(FIND "${item}" "=" _eq)
  string(SUBSTRING "${item}" 0 ${_eq} _key)
  math(EXPR _vs "${_eq} + 1")
  string(SUBSTRING "${item}" ${_vs} -1 _val)
  string(APPEND _rows "    {\"${_key}\", \"${_val}\"},\n")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/version_table.h.in ${CMAKE_BINARY_DIR}/generated/version_table.h @ONLY)
