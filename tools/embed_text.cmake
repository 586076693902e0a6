# Writes a C++ unit holding one file's bytes as a NUL-terminated array:
#   cmake -DINPUT=file -DOUTPUT=unit.cpp -DNAME=symbol -P embed_text.cmake
# The unit defines  extern const char NAME[];  and  extern const unsigned long NAME_size;
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.new "// Made by tools/embed_text.cmake from ${INPUT}; do not edit.\n"
  "extern const char ${NAME}[];\nextern const unsigned long ${NAME}_size;\n"
  "const char ${NAME}[] = {\n${bytes}'\\0'};\nconst unsigned long ${NAME}_size = ${size};\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
