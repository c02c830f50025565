# Runs one of the layer checks on a fixture and holds it to the expected
# outcome: EXPECT=pass wants a clean exit, EXPECT=fail a failing one whose
# output names every text in MATCH (a list; "|" also separates its texts).
#
#   cmake [-DCHECK=<check script>] [-DMAP=<fixture map>] [-DROOT=<fixture tree>] [-DAREAS=<areas>]
#         -DEXPECT=pass|fail [-DMATCH=<text>;...] -P expect-layer-order.cmake
#
# CHECK is a script of this folder (check-layer-order.cmake by default,
# check-layering.cmake, check-folder-includes.cmake or check-namespaces.cmake); MAP, ROOT and AREAS
# are handed to it.
cmake_minimum_required(VERSION 3.25)
if(NOT CHECK)
  set(CHECK check-layer-order.cmake)
endif()
set(args)
foreach(name IN ITEMS MAP ROOT AREAS)
  if(DEFINED ${name})
    list(APPEND args "-D${name}=${${name}}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} ${args} -P ${CMAKE_CURRENT_LIST_DIR}/${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
set(what "${CHECK} on ${MAP}${ROOT}")
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed, and the fixture keeps the order:\n${text}")
  endif()
elseif(EXPECT STREQUAL "fail")
  if(result EQUAL 0)
    message(FATAL_ERROR "${what} passed, and the fixture breaks the order:\n${text}")
  endif()
  string(REPLACE "|" ";" MATCH "${MATCH}")
  foreach(expected IN LISTS MATCH)
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} failed without naming \"${expected}\":\n${text}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "EXPECT must be pass or fail")
endif()
message(STATUS "${what}: ${EXPECT}ed as expected")
