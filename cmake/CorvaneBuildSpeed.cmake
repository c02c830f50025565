# Precompiled headers, one per family of targets. Each family compiles its
# header once (in a small object library) and every member reuses it:
#   corvane_pch_std       the standard library; every module (the platform
#                         stand-ins and everything above them), every
#                         benchmark program and the fuzz programs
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
  target_compile_options(${name} PRIVATE ${CORVANE_PCH_FLAGS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The compiler cache hands one checkout's header to every other on the
    # machine; clang then reads the header files it was made from by their
    # paths in the first checkout, which may be gone. Their contents go
    # into the header itself.
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fmodules-embed-all-files")
  endif()
  target_precompile_headers(${name} PRIVATE ${headers})
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
endfunction()

# Unity builds (CORVANE_UNITY=ON, set by scripts/run-tests.sh for the
# sanitizer builds): each module and test program compiles its own .cpp files
# in batches of at most CORVANE_UNITY_BATCH consecutive files, through generated
# files <build>/corvane_unity/<target>_<n>.cpp that include the sources by
# their path from the repository root. CMake's own UNITY_BUILD writes absolute
# paths into its batch files, so a clone in another folder would miss the
# ccache entries of the first; these files are the same in every clone.
# A file that cannot share a batch (file-local names another file of its
# folder also defines, a macro set before its includes) is listed in
# CORVANE_UNITY_EXCLUDE below or in UNITY_EXCLUDE of its corvane_module /
# corvane_test call, and compiles on its own. -DCORVANE_UNITY_BATCH=0 puts
# each folder in one file: a build with it shows every collision at once,
# whatever the batches later become as files are added.
# Files that share a batch share one anonymous namespace and see each other's
# using-directives, so a name that is file-local in the plain build is not
# file-local here. New files keep batches compiling by these rules:
#   - a test file puts everything it defines (constants, aliases, doubles,
#     fixtures, helper functions, its TESTs) in a namespace named after the
#     file inside its folder's namespace, e.g. Tovi::grid_test for
#     Grid_test.cpp or YORB::Ulka::Engine::Sd::sound_playback_test for
#     SoundPlayback_test.cpp, never in an anonymous namespace or at global
#     scope; a using-directive goes inside that namespace;
#   - a library source gives the names of its anonymous namespace (constants,
#     record offsets, small helpers, lock aliases) names that no other file of
#     its folder defines, and adds no using-directive at namespace scope that
#     would bring in a name another file of the folder also uses.
# A batch holds up to CORVANE_UNITY_BATCH files (16), so a clash can appear
# when a file is added anywhere in its folder: -DCORVANE_UNITY_BATCH=0 checks
# a folder as a whole.
include(CorvaneUnityExclusions)

# Ends the batch being filled in corvane_apply_unity: a batch of one file
# stays that file.
macro(_corvane_unity_flush)
  list(LENGTH members _n)
  if(_n EQUAL 1)
    list(APPEND kept ${members})
  elseif(_n GREATER 1)
    set(_text "// Unity batch of ${t} (cmake/CorvaneBuildSpeed.cmake).\n")
    foreach(_m IN LISTS members)
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_m})
      string(APPEND _text "#include \"${_rel}\"\n")
    endforeach()
    set(_file ${out}/${t}_${batch}.cpp)
    file(CONFIGURE OUTPUT ${_file} CONTENT "${_text}" @ONLY)
    list(APPEND kept ${_file})
    list(APPEND written ${_file})
    math(EXPR batch "${batch} + 1")
  endif()
  set(members)
endmacro()

function(corvane_apply_unity)
  if(NOT CORVANE_UNITY)
    return()
  endif()
  set(excluded)
  foreach(f IN LISTS CORVANE_UNITY_EXCLUDE)
    list(APPEND excluded ${CMAKE_SOURCE_DIR}/${f})
  endforeach()
  get_property(modules GLOBAL PROPERTY CORVANE_MODULES)
  get_property(tests GLOBAL PROPERTY CORVANE_TESTS)
  set(out ${CMAKE_BINARY_DIR}/corvane_unity)
  set(written)
  foreach(t IN LISTS modules tests)
    get_target_property(candidates ${t} CORVANE_UNITY_SOURCES)
    if(NOT candidates)
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    set(batchable)
    foreach(s IN LISTS candidates)
      get_source_file_property(skip ${s} TARGET_DIRECTORY ${t} SKIP_UNITY_BUILD_INCLUSION)
      if(NOT s IN_LIST excluded AND NOT skip)
        list(APPEND batchable ${s})
      endif()
    endforeach()
    list(LENGTH batchable count)
    if(count LESS 2)
      continue()
    endif()
    # The batches keep the sources' order, and a file that compiles on its
    # own ends the batch before it: the objects link in the same order as
    # without unity, so static initialisation and the order in which the
    # tests register and run stay as in the plain build.
    set(kept)
    set(batch 0)
    set(members)
    foreach(s IN LISTS sources)
      get_filename_component(a ${s} ABSOLUTE BASE_DIR ${dir})
      if(a IN_LIST batchable)
        list(APPEND members ${a})
        list(LENGTH members n)
        if(CORVANE_UNITY_BATCH GREATER 0 AND n EQUAL CORVANE_UNITY_BATCH)
          _corvane_unity_flush()
        endif()
      else()
        _corvane_unity_flush()
        list(APPEND kept ${s})
      endif()
    endforeach()
    _corvane_unity_flush()
    set_property(TARGET ${t} PROPERTY SOURCES ${kept})
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR})
  endforeach()
  # Batch files of a configuration that no longer has them (fewer files, a
  # smaller folder) go, so that a stale one is never mistaken for a live one.
  file(GLOB stale ${out}/*.cpp)
  foreach(f IN LISTS stale)
    if(NOT f IN_LIST written)
      file(REMOVE ${f})
    endif()
  endforeach()
endfunction()

# A target compiled with other flags (a library's own definitions such as
# GTK's -pthread) cannot use the shared headers; it sets CORVANE_NO_PCH.
function(corvane_apply_precompiled_headers)
  if(NOT CORVANE_PCH)
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang records in a precompiled header the path and time of every file
    # it was made from, and refuses it when they differ. A header that ccache
    # hands to a clone in another folder names the first clone's files: its
    # time stamps are left out and its users do not check the files again.
    # What it holds is the system headers alone (above), the same for every
    # clone, and the build makes it again whenever its flags change.
    set(CORVANE_PCH_FLAGS "SHELL:-Xclang -fno-pch-timestamp" "SHELL:-Xclang -fno-validate-pch")
  endif()
  corvane_pch_family(corvane_pch_std "${CORVANE_PCH_STD}")
  # Shared libraries compile position-independent code, the programs
  # position-independent executables; clang refuses a header made for the
  # other kind, so the libraries have their own.
  set(module_pch corvane_pch_std)
  if(CORVANE_SHARED_LIBS)
    set(module_pch corvane_pch_std_pic)
    corvane_pch_family(${module_pch} "${CORVANE_PCH_STD}")
    set_target_properties(${module_pch} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  get_property(modules GLOBAL PROPERTY CORVANE_MODULES)
  foreach(m IN LISTS modules)
    get_target_property(kind ${m} TYPE)
    get_target_property(own ${m} CORVANE_NO_PCH)
    if(kind MATCHES "^(STATIC|SHARED)_LIBRARY$" AND NOT own)
      target_compile_options(${m} PRIVATE ${CORVANE_PCH_FLAGS})
      target_precompile_headers(${m} REUSE_FROM ${module_pch})
    endif()
  endforeach()
  # The benchmark programs (built by the test command too, never run there)
  # and the fuzz programs.
  get_property(benchmarks GLOBAL PROPERTY CORVANE_BENCHMARKS)
  get_property(programs GLOBAL PROPERTY CORVANE_STD_PCH_PROGRAMS)
  foreach(b IN LISTS benchmarks programs)
    get_target_property(own ${b} CORVANE_NO_PCH)
    if(NOT own)
      target_compile_options(${b} PRIVATE ${CORVANE_PCH_FLAGS})
      target_precompile_headers(${b} REUSE_FROM corvane_pch_std)
    endif()
  endforeach()

  get_property(tests GLOBAL PROPERTY CORVANE_TESTS)
  if(tests)
    corvane_pch_family(corvane_pch_test "${CORVANE_PCH_TEST}")
    target_include_directories(corvane_pch_test PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    # Made with the test sources' own instrumentation (see CORVANE_TEST_SANITIZE_OPTIONS).
    target_compile_options(corvane_pch_test PRIVATE ${CORVANE_TEST_SANITIZE_OPTIONS})
    target_link_libraries(corvane_pch_test PRIVATE GTest::gtest GTest::gmock)
    foreach(t IN LISTS tests)
      get_target_property(own ${t} CORVANE_NO_PCH)
      if(NOT own)
        target_compile_options(${t} PRIVATE ${CORVANE_PCH_FLAGS})
        target_precompile_headers(${t} REUSE_FROM corvane_pch_test)
      endif()
    endforeach()
  endif()
endfunction()
