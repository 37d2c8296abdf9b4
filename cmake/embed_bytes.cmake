# Writes a C++ source that holds the bytes of a file as an array: the program's raw-data
# resources travel inside the executable.
#   cmake -DINPUT=file -DOUTPUT=source.cpp -DSYMBOL=name -P embed_bytes.cmake
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "embed_bytes: ${INPUT} was not made")
endif()
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _digits)
if(_digits EQUAL 0)
  message(FATAL_ERROR "embed_bytes: ${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <cstddef>\n"
  "extern const unsigned char ${SYMBOL}[];\n"
  "extern const std::size_t ${SYMBOL}_size;\n"
  "const unsigned char ${SYMBOL}[] = {${_bytes}};\n"
  "const std::size_t ${SYMBOL}_size = sizeof(${SYMBOL});\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
