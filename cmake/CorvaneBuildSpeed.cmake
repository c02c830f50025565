# Precompiled headers, one per family of targets. Each family compiles its
# header once (in a small object library) and every member reuses it:
#   corvane_pch_std       the standard library; every module (the platform
#                         stand-ins and everything above them)
#   corvane_pch_test      the standard library, GoogleTest and GoogleMock; every
#                         test program
# Only system headers go in: a precompiled header that ccache hands to a clone
# in another folder records the first clone's paths, and a project header
# (#pragma once) would then be read a second time under the new path. The
# platform stand-ins' headers are small (3,500 lines in all); the standard
# library is what every source pays for.
# Turn off with -DCORVANE_PCH=OFF (a build without them also shows a missing
# #include).
include_guard(GLOBAL)

set(CORVANE_PCH_STD
    <algorithm> <atomic> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory>
    <mutex> <string> <thread> <vector>)
set(CORVANE_PCH_TEST ${CORVANE_PCH_STD} <gtest/gtest.h> <gmock/gmock.h>)

function(corvane_pch_family name headers)
  set(stub ${CMAKE_BINARY_DIR}/corvane_pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Compiles the ${name} precompiled header.\n")
  add_library(${name} OBJECT ${stub})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_precompile_headers(${name} PRIVATE ${headers})
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
endfunction()

# Unity builds merge each test program's *_test.cpp files in batches. Other
# sources (generated resource files, which all define the same file-local
# names) stay on their own.
function(corvane_apply_unity_exclusions)
  get_property(tests GLOBAL PROPERTY CORVANE_TESTS)
  foreach(t IN LISTS tests)
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    foreach(s IN LISTS sources)
      if(NOT s MATCHES "_test\\.cpp$")
        set_source_files_properties(${s} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# A target compiled with other flags (a library's own definitions such as
# GTK's -pthread) cannot use the shared headers; it sets CORVANE_NO_PCH.
function(corvane_apply_precompiled_headers)
  if(NOT CORVANE_PCH)
    return()
  endif()
  corvane_pch_family(corvane_pch_std "${CORVANE_PCH_STD}")
  get_property(modules GLOBAL PROPERTY CORVANE_MODULES)
  foreach(m IN LISTS modules)
    get_target_property(kind ${m} TYPE)
    get_target_property(own ${m} CORVANE_NO_PCH)
    if(kind STREQUAL "STATIC_LIBRARY" AND NOT own)
      target_precompile_headers(${m} REUSE_FROM corvane_pch_std)
    endif()
  endforeach()

  get_property(tests GLOBAL PROPERTY CORVANE_TESTS)
  if(tests)
    corvane_pch_family(corvane_pch_test "${CORVANE_PCH_TEST}")
    target_include_directories(corvane_pch_test PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(corvane_pch_test PRIVATE GTest::gtest GTest::gmock)
    foreach(t IN LISTS tests)
      get_target_property(own ${t} CORVANE_NO_PCH)
      if(NOT own)
        target_precompile_headers(${t} REUSE_FROM corvane_pch_test)
      endif()
    endforeach()
  endif()
endfunction()
