# Line-by-line reading for the docs checks. A markdown line may hold ";" and
# unbalanced brackets, which a CMake list would split or join, so both are kept
# out of the list while it is walked:
#
#   read_lines(<out> <file>)           every line, blank ones included, in order
#   restore_line(<out> <listed line>)  the line as the file holds it
function(read_lines out path)
  file(READ ${path} text)
  string(REPLACE ";" "@SEMICOLON@" text "${text}")
  string(REPLACE "[" "@OPEN@" text "${text}")
  string(REPLACE "]" "@CLOSE@" text "${text}")
  string(REPLACE "\\" "@BACKSLASH@" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(restore_line out line)
  string(REPLACE "@SEMICOLON@" ";" line "${line}")
  string(REPLACE "@OPEN@" "[" line "${line}")
  string(REPLACE "@CLOSE@" "]" line "${line}")
  string(REPLACE "@BACKSLASH@" "\\" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()
