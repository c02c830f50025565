# Every module's NOTES.md speaks in the module's own words: no issue numbers,
# no rows of an outside list of asks and no numbered subsystems or parts of a
# design text. Each finding is one line with the file
# and line number.
#
#   cmake -DROOT=<checkout> [-DFILES=<NOTES.md>;...] -P check-notes.cmake
#
# Without FILES every NOTES.md of the checkout's source folders is read (the
# checks' own fixtures aside), with README.md and the pages of docs/.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  get_filename_component(ROOT ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
endif()
if(NOT FILES)
  set(FILES)
  foreach(top IN ITEMS platform yorb src Component Application launcher tools fuzz bench tests scripts docs)
    file(GLOB_RECURSE found ${ROOT}/${top}/NOTES.md)
    list(APPEND FILES ${found})
  endforeach()
  list(FILTER FILES EXCLUDE REGEX "/fixtures/")
  file(GLOB pages ${ROOT}/docs/*.md)
  list(APPEND FILES ${ROOT}/README.md ${pages})
  list(SORT FILES)
endif()

# "<regex>|<what the line cites>", checked on every line.
set(RULES
    "[Ii][Ss][Ss][Uu][Ee][Ss]? #?[0-9]+|an issue number"
    "(^|[ (])#[0-9]+([^0-9A-Za-z]|$)|an issue number"
    "[Ss][Ee][Rr][Vv][Ii][Cc][Ee][Ss][- ][Gg][Aa][Pp]|an outside list of asks"
    "[Ss]ubsystems? [0-9]+|a subsystem number"
    "(^|[^A-Za-z])Parts? [0-9]+\\.[0-9]|a part number"
    "(^|[ (/])[1-9][0-9]?\\.1[0-9][0-9]([^0-9]|$)|a part number"
    "piece-[0-9]|a piece of the design text"
    "\\((row|conflict) [0-9]+\\)|a row of an outside list"
    "[Cc]onflicts? [0-9]+|a conflict of an outside list"
    "[Ii]ssue \"|an issue's title")

include(${CMAKE_CURRENT_LIST_DIR}/lines.cmake)

set(SECTIONS "What it is" "How it works" "Seams" "Decisions" "Figures")
# A regex of folders whose notes are still in the older shape (one "## "
# section per topic), exempt from the five sections; the citation rules hold
# there too. Empty: every folder's notes keep the five sections.
set(OLDER_SHAPE "")

set(findings 0)
foreach(path IN LISTS FILES)
  read_lines(lines ${path})
  file(RELATIVE_PATH shown ${ROOT} ${path})
  set(number 0)
  set(check_shape OFF)
  if(path MATCHES "/NOTES\\.md$")
    set(check_shape ON)
    if(NOT OLDER_SHAPE STREQUAL "" AND shown MATCHES "${OLDER_SHAPE}")
      set(check_shape OFF)
    endif()
  endif()
  set(last_section -1)
  set(present)
  set(fence OFF)
  foreach(listed IN LISTS lines)
    math(EXPR number "${number} + 1")
    restore_line(line "${listed}")
    if(line MATCHES "^```")
      if(fence)
        set(fence OFF)
      else()
        set(fence ON)
      endif()
    endif()
    if(check_shape AND NOT fence AND line MATCHES "^## (.*)$")
      list(FIND SECTIONS "${CMAKE_MATCH_1}" section)
      if(section EQUAL -1)
        message("notes: ${shown}:${number}: section \"${CMAKE_MATCH_1}\" is not one of What it is, How it works, "
                "Seams, Decisions, Figures (make it a \"### \" topic inside one)")
        math(EXPR findings "${findings} + 1")
      elseif(section LESS_EQUAL last_section)
        message("notes: ${shown}:${number}: section \"${CMAKE_MATCH_1}\" is out of order (What it is, How it works, "
                "Seams, Decisions, Figures)")
        math(EXPR findings "${findings} + 1")
      else()
        set(last_section ${section})
      endif()
      if(NOT section EQUAL -1)
        list(APPEND present "${CMAKE_MATCH_1}")
      endif()
    endif()
    foreach(rule IN LISTS RULES)
      string(REGEX REPLACE "\\|[^|]*$" "" pattern "${rule}")
      string(REGEX REPLACE "^.*\\|" "" what "${rule}")
      if(line MATCHES "${pattern}")
        message("notes: ${shown}:${number}: cites ${what}: \"${CMAKE_MATCH_0}\"")
        math(EXPR findings "${findings} + 1")
      endif()
    endforeach()
  endforeach()
  # A section with nothing to say still says so ("No benchmark measures this
  # module yet."): a missing one reads as forgotten.
  if(check_shape)
    foreach(wanted IN LISTS SECTIONS)
      if(NOT wanted IN_LIST present)
        message("notes: ${shown}: section \"${wanted}\" is missing")
        math(EXPR findings "${findings} + 1")
      endif()
    endforeach()
  endif()
endforeach()
list(LENGTH FILES count)
if(findings)
  message(FATAL_ERROR "notes: ${findings} finding(s) in ${count} NOTES.md files and pages; say each decision in the "
                      "module's own words, in the notes' five sections")
endif()
message(STATUS "notes: ${count} NOTES.md files and pages cite no issue, outside list, subsystem or part numbers; "
               "the notes keep the five sections")
