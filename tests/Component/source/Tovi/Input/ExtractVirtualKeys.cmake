# Writes the "#define VK_<name> 0x<code>" lines of a Windows header as a
# table the key-name test compares the toolkit's key names against: an
# independent reference, read when the test is built.
#   cmake -DHEADER=<winuser.h> -DOUT=<generated .inc> -P ExtractVirtualKeys.cmake
# A missing header gives an empty table marked as not found, so the test
# fails saying so instead of passing without a reference.

set(rows "")
set(found false)
if(HEADER AND EXISTS "${HEADER}")
  file(STRINGS "${HEADER}" lines REGEX "^#define[ \t]+VK_[A-Z0-9_]+[ \t]+0x[0-9A-Fa-f]+")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#define[ \t]+(VK_[A-Z0-9_]+)[ \t]+(0x[0-9A-Fa-f]+).*$" "    {\"\\1\", \\2},\n" row
                         "${line}")
    string(APPEND rows "${row}")
  endforeach()
  if(rows)
    set(found true)
  endif()
endif()

file(WRITE "${OUT}.tmp"
     "// Generated from ${HEADER} when the test is built; do not edit.\n"
     "inline constexpr bool kWinuserHeaderFound = ${found};\n"
     "inline constexpr const char* kWinuserHeaderPath = \"${HEADER}\";\n"
     "struct WinuserVirtualKey {\n  const char* name;\n  int code;\n};\n"
     "inline constexpr WinuserVirtualKey kWinuserVirtualKeys[] = {\n${rows}    {nullptr, 0},\n};\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
