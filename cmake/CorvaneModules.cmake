# Helpers shared by every module.
#
#   corvane_module(<target> [DEPS <targets>...] [PUBLIC_DEPS <targets>...] [UNITY_EXCLUDE <files>...])
#       A static library (a shared one with CORVANE_SHARED_LIBS) made of every
#       .cpp in the calling folder. Headers are
#       included by their path from the repository root ("yorb/Misc/Utf8String.h",
#       "src/Memory/MemorySpace.h"), which keeps equally named folders of
#       different layers (yorb/Misc, Application/Misc) apart.
#       DEPS are linked PRIVATE: the module's own .cpp files use them.
#       PUBLIC_DEPS are the modules the module's headers include; whoever
#       includes those headers gets them too. The layering test
#       (scripts/check-layering.cmake) checks both against the quoted includes.
#       UNITY_EXCLUDE: see corvane_test.
#   corvane_test(<target> [LIBS <targets>...] [CONCURRENT] [UNITY_EXCLUDE <files>...])
#       One GoogleTest executable made of every *_test.cpp in the calling
#       folder, registered with CTest as one test (CORVANE_CTEST_PER_TEST=ON:
#       test by test). With CORVANE_UNITY=ON (the sanitizer builds) the
#       files of a module or test program are compiled in unity batches
#       (cmake/CorvaneBuildSpeed.cmake); UNITY_EXCLUDE names those that cannot
#       share a batch (a macro set before their includes, or file-local names
#       another file of the folder also defines); they compile on their own.
#       CONCURRENT marks the tests
#       of a module with its own threads, locks, task pools or queues: they
#       also run in the ThreadSanitizer build (label "concurrency").
#   corvane_bench(<target> SOURCES ... [LIBS ...])
#       A Google Benchmark program; built, never run by the tests. In a
#       sanitizer build (the test command's) it is an object library instead:
#       its sources are compiled against the current headers, without debug
#       information, and corvane_bench_link_check (top CMakeLists.txt) links
#       every benchmark's objects and libraries in one program, so that none
#       falls behind the code without 73 links of sanitized programs.
#   corvane_add_subdirectories()
#       Adds every direct subfolder that has a CMakeLists.txt.

option(CORVANE_WERROR "Treat warnings in the project's own code as errors" ON)
option(CORVANE_PCH "Use precompiled headers" ON)
# Unity builds: every module and test program compiles its files in batches
# of CORVANE_UNITY_BATCH (0: the whole folder in one file). Off by default, so
# that the developers' incremental builds recompile one file per edit; the
# test command (scripts/run-tests.sh) turns it on for the sanitizer builds.
# 16 files a batch: a batch parses the project's headers once, and a folder
# of more than 8 files compiles in about 30 % less processor time than with
# batches of 8 (8 % over the libraries and tests of the application and the
# components; docs/build-times.md).
option(CORVANE_UNITY "Compile the modules and test programs as unity builds" OFF)
set(CORVANE_UNITY_BATCH 16 CACHE STRING "Files per unity batch; 0 puts a whole folder in one file")
# Shared libraries: every module is a shared library, so that each test and
# benchmark program links only its own objects instead of copying most of
# its layer's libraries (with the sanitizers, one such copy was up to 300 MB
# and 30 seconds of linking). Off by default (the plain build and the
# shipped programs stay static); the test command (scripts/run-tests.sh)
# turns it on for the AddressSanitizer build, whose folder it keeps at a
# seventh of the static one's size. What a program's start then costs, and
# the options that keep it small, are in the top CMakeLists.txt and
# docs/build-times.md.
option(CORVANE_SHARED_LIBS "Build the modules as shared libraries" OFF)
# One CTest test per test program: a sanitizer build pays its start-up cost
# once per program, not once per test (783 processes took 18 minutes of
# processor time, the 17 programs 1.5). ON registers every test on its own.
option(CORVANE_CTEST_PER_TEST "Register every GoogleTest test as its own CTest test" OFF)

set(CORVANE_WARNINGS -Wall -Wextra)
if(CORVANE_WERROR)
  # g++ 12 reports out-of-bounds copies inside std::basic_string's own inline
  # code at -O2 (its known false positives of the bounds and overflow
  # checks), and frees of std::vector storage after shrink_to_fit as frees of
  # non-heap memory; they stay warnings so that they do not stop the build.
  # ccache keeps only compiles that succeeded, with their messages: a hit
  # prints the same warnings again and an error is never served from the
  # cache, so a build passes or fails alike with or without it. Which of
  # these warnings g++ finds depends on the optimisation level: the -O2
  # default build sees paths the -Og sanitizer builds do not.
  list(APPEND CORVANE_WARNINGS -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND CORVANE_WARNINGS -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=stringop-overread
         -Wno-error=restrict -Wno-error=free-nonheap-object)
  endif()
endif()

define_property(GLOBAL PROPERTY CORVANE_MODULES
                BRIEF_DOCS "Every corvane_module target" FULL_DOCS "Read by the layering test")
define_property(GLOBAL PROPERTY CORVANE_TESTS
                BRIEF_DOCS "Every corvane_test target" FULL_DOCS "Read by the layering test")

function(corvane_module target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS;SOURCES;UNITY_EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    if(CORVANE_SHARED_LIBS)
      add_library(${target} SHARED ${sources} ${headers})
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    else()
      add_library(${target} STATIC ${sources} ${headers})
    endif()
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${CORVANE_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
    set(public_deps ${ARG_PUBLIC_DEPS})
    set(private_deps ${ARG_DEPS})
    corvane_unity_candidates(${target} "${sources}" "${ARG_UNITY_EXCLUDE}")
  else()
    # A header-only module: everything it uses reaches its users.
    add_library(${target} INTERFACE ${headers})
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
    set(public_deps ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
    set(private_deps)
  endif()
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES CORVANE_DIR "${dir}" CORVANE_PUBLIC_DEPS "${public_deps}"
                                             CORVANE_PRIVATE_DEPS "${private_deps}")
  set_property(GLOBAL APPEND PROPERTY CORVANE_MODULES ${target})
endfunction()

function(corvane_test target)
  cmake_parse_arguments(ARG "CONCURRENT" "" "LIBS;SOURCES;UNITY_EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY CORVANE_TESTS ${target})
  set_property(GLOBAL PROPERTY CORVANE_TEST_DIR_${target} "${dir}")
  set_property(GLOBAL PROPERTY CORVANE_TEST_LIBS_${target} "${ARG_LIBS}")
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${CORVANE_WARNINGS} ${CORVANE_TEST_SANITIZE_OPTIONS})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  corvane_unity_candidates(${target} "${sources}" "${ARG_UNITY_EXCLUDE}")
  set(labels unit)
  if(ARG_CONCURRENT)
    list(APPEND labels concurrency)
  endif()
  if(CORVANE_CTEST_PER_TEST)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300 LABELS "${labels}"
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  else()
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target} PROPERTIES TIMEOUT 900 LABELS "${labels}")
  endif()
  if(ARG_CONCURRENT)
    set_property(GLOBAL APPEND PROPERTY CORVANE_CONCURRENCY_TESTS ${target})
  endif()
endfunction()

# Records on <target> the sources that may share a unity batch: the folder's
# own .cpp files, less UNITY_EXCLUDE (names relative to the folder or
# absolute). Generated sources (embedded resources) are added later and
# never take part. cmake/CorvaneBuildSpeed.cmake makes the batches.
function(corvane_unity_candidates target sources excluded)
  set(skip)
  foreach(f IN LISTS excluded)
    get_filename_component(f ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND skip ${f})
  endforeach()
  set(candidates)
  foreach(f IN LISTS sources)
    get_filename_component(f ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(f MATCHES "\\.cpp$" AND NOT f IN_LIST skip)
      list(APPEND candidates ${f})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES CORVANE_UNITY_SOURCES "${candidates}")
endfunction()

function(corvane_bench target)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  if(CORVANE_SANITIZE)
    # A sanitizer build (the test command's) only checks that the benchmarks
    # still build; their figures mean nothing there. The objects carry no
    # debug information, and the one link of corvane_bench_link_check stands
    # for the programs' links.
    add_library(${target} OBJECT ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE -g0 ${CORVANE_BENCH_SANITIZE_OPTIONS})
  else()
    add_executable(${target} ${ARG_SOURCES})
  endif()
  target_compile_options(${target} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY CORVANE_BENCHMARKS ${target})
endfunction()

# With CORVANE_SHARED_LIBS a program links each module's private
# dependencies too (any library a folder linked to its module), as it links a
# static library's: a test that reaches a lower module or a system library
# through an inline function of a header links the same libraries either way.
# Called once the whole tree is added.
function(corvane_link_private_deps_through)
  if(NOT CORVANE_SHARED_LIBS)
    return()
  endif()
  get_property(modules GLOBAL PROPERTY CORVANE_MODULES)
  foreach(m IN LISTS modules)
    get_target_property(kind ${m} TYPE)
    if(NOT kind STREQUAL "SHARED_LIBRARY")
      continue()
    endif()
    get_property(linked TARGET ${m} PROPERTY LINK_LIBRARIES)
    get_property(passed TARGET ${m} PROPERTY INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS linked)
      # Entries "::@..." only mark links made from another folder's list file.
      if(NOT dep IN_LIST passed AND NOT dep MATCHES "^::@")
        set_property(TARGET ${m} APPEND PROPERTY INTERFACE_LINK_LIBRARIES "$<LINK_ONLY:${dep}>")
      endif()
    endforeach()
  endforeach()
endfunction()

macro(corvane_add_subdirectories)
  file(GLOB _corvane_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _corvane_children)
  foreach(_child ${_corvane_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# Every module's declared dependencies, written once the whole tree is
# configured, for the layering test.
function(corvane_write_module_map file)
  get_property(modules GLOBAL PROPERTY CORVANE_MODULES)
  get_property(tests GLOBAL PROPERTY CORVANE_TESTS)
  set(text "# Generated by cmake/CorvaneModules.cmake: every module and test folder with its declared dependencies.\n")
  string(APPEND text "set(CORVANE_MODULES \"${modules}\")\nset(CORVANE_TESTS \"${tests}\")\n")
  foreach(m IN LISTS modules)
    get_target_property(dir ${m} CORVANE_DIR)
    get_target_property(pub ${m} CORVANE_PUBLIC_DEPS)
    get_target_property(priv ${m} CORVANE_PRIVATE_DEPS)
    string(APPEND text "set(DIR_${m} \"${dir}\")\nset(PUBLIC_${m} \"${pub}\")\nset(PRIVATE_${m} \"${priv}\")\n")
  endforeach()
  foreach(t IN LISTS tests)
    get_property(dir GLOBAL PROPERTY CORVANE_TEST_DIR_${t})
    get_property(libs GLOBAL PROPERTY CORVANE_TEST_LIBS_${t})
    string(APPEND text "set(DIR_${t} \"${dir}\")\nset(PRIVATE_${t} \"${libs}\")\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()
