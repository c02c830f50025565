# The top folders of an area must not include each other both ways: if
# src/Cut includes src/Lay, nothing in src/Lay may include src/Cut. The layer
# order ranks modules; this check holds whole folders to one direction, so
# that each top folder of the engine can be read, built and tested with only
# the folders below it.
#
#   cmake -DROOT=<checkout> [-DAREAS=src,...] -P check-folder-includes.cmake
#
# Every quoted include "<area>/<Top>/..." of a file under <area>/<Other>/
# counts as <Other> including <Top>. Each pair that goes both ways is named
# with one include of each direction, unless cmake/CorvaneLayers.cmake lists
# it as pending (CORVANE_FOLDER_PAIRS_PENDING, read for the checkout's own
# tree only, not for a fixture); a listed pair that no longer includes both
# ways fails too, so that the list is kept short.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> [-DAREAS=src,...] -P check-folder-includes.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(NOT AREAS)
  set(AREAS src)
endif()
string(REPLACE "," ";" AREAS "${AREAS}")
set(pending)
get_filename_component(checkout "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(ROOT STREQUAL checkout)
  include(${CMAKE_CURRENT_LIST_DIR}/../cmake/CorvaneLayers.cmake)
  foreach(entry IN LISTS CORVANE_FOLDER_PAIRS_PENDING)
    if(NOT entry MATCHES "^([^=]+)=([^=]+)=(.+)$")
      message(FATAL_ERROR "folder includes: malformed pending pair \"${entry}\"")
    endif()
    list(APPEND pending "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
  endforeach()
endif()
set(seen_pending)

set(findings)
set(checked 0)
foreach(area IN LISTS AREAS)
  file(GLOB tops RELATIVE ${ROOT}/${area} ${ROOT}/${area}/*)
  list(SORT tops)
  set(folders)
  foreach(top IN LISTS tops)
    if(IS_DIRECTORY ${ROOT}/${area}/${top})
      list(APPEND folders ${top})
    endif()
  endforeach()
  # EDGE_<from>_<to>: the first include seen of that direction.
  foreach(from IN LISTS folders)
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${area}/${from}/*.h ${ROOT}/${area}/${from}/*.cpp
         ${ROOT}/${area}/${from}/*.inc)
    list(SORT files)
    foreach(file IN LISTS files)
      math(EXPR checked "${checked} + 1")
      file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${area}/")
      foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"${area}/([^/\"]+)/[^\"]*\"")
          set(to ${CMAKE_MATCH_1})
          if(NOT to STREQUAL from AND NOT DEFINED EDGE_${from}_${to})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" inc "${line}")
            set(EDGE_${from}_${to} "${file} includes \"${inc}\"")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(LENGTH folders count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last})
    list(GET folders ${i} a)
    foreach(j RANGE ${i} ${last})
      list(GET folders ${j} b)
      if(DEFINED EDGE_${a}_${b} AND DEFINED EDGE_${b}_${a})
        if("${area}/${a}=${area}/${b}" IN_LIST pending)
          list(APPEND seen_pending "${area}/${a}=${area}/${b}")
        else()
          list(APPEND findings "${area}/${a} and ${area}/${b} include each other: ${EDGE_${a}_${b}}, and ${EDGE_${b}_${a}}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(pair IN LISTS pending)
  if(NOT pair IN_LIST seen_pending)
    string(REPLACE "=" " and " names "${pair}")
    list(APPEND findings "${names} no longer include each other: remove them from CORVANE_FOLDER_PAIRS_PENDING")
  endif()
endforeach()
list(LENGTH seen_pending pending_count)

if(findings)
  list(LENGTH findings count)
  string(REPLACE ";" "\n  " text "${findings}")
  message(FATAL_ERROR "folder includes: ${count} pair(s) of top folders include each other:\n  ${text}")
endif()
message(STATUS "folder includes: the top folders of ${AREAS} include each other one way at most, "
               "${pending_count} listed pair(s) pending (${checked} files)")
