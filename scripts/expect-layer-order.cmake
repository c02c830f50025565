# Runs the layer-order check on a fixture map and holds it to the expected
# outcome: EXPECT=pass wants a clean exit, EXPECT=fail a failing one whose
# output names every text in MATCH (a list).
#
#   cmake -DMAP=<fixture map> -DEXPECT=pass|fail [-DMATCH=<text>;...] -P expect-layer-order.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DMAP=${MAP} -P ${CMAKE_CURRENT_LIST_DIR}/check-layer-order.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the check failed on ${MAP}, which keeps the layer order:\n${text}")
  endif()
elseif(EXPECT STREQUAL "fail")
  if(result EQUAL 0)
    message(FATAL_ERROR "the check passed ${MAP}, which breaks the layer order:\n${text}")
  endif()
  foreach(expected IN LISTS MATCH)
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the check failed on ${MAP} without naming \"${expected}\":\n${text}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "EXPECT must be pass or fail")
endif()
message(STATUS "layer order on ${MAP}: ${EXPECT}ed as expected")
