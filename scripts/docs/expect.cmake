# Runs one of the docs checks and holds it to the expected outcome: EXPECT=pass
# wants a clean exit, EXPECT=fail a failing one whose output names every text in
# MATCH (texts joined by "|"; CMake's wrapping of long messages does not
# count). ARGS (-D definitions joined by "|") go to the check.
#
#   cmake -DCHECK=<script> -DEXPECT=pass|fail [-DARGS=-DX=y|-DZ=w] [-DMATCH=<text>|<text>] -P expect.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT CHECK OR NOT EXPECT)
  message(FATAL_ERROR "usage: cmake -DCHECK=<script> -DEXPECT=pass|fail [-DARGS=...] [-DMATCH=...] -P expect.cmake")
endif()
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${CMAKE_COMMAND} ${args} -P ${CHECK} RESULT_VARIABLE result OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
set(text "${out}${err}")
get_filename_component(name ${CHECK} NAME)
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} failed where it should pass:\n${text}")
  endif()
elseif(EXPECT STREQUAL "fail")
  if(result EQUAL 0)
    message(FATAL_ERROR "${name} passed where it should fail:\n${text}")
  endif()
  string(REGEX REPLACE "[ \t\n]+" " " flat "${text}")
  string(REPLACE "|" ";" expected_texts "${MATCH}")
  foreach(expected IN LISTS expected_texts)
    string(FIND "${flat}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name} failed without naming \"${expected}\":\n${text}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "EXPECT must be pass or fail")
endif()
message(STATUS "${name}: ${EXPECT}ed as expected")
