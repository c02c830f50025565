# Embedded resources: files built into a program, found at run time with
# Platform::FindResource / LoadResource / SizeofResource / LockResource.
#
#   corvane_embed_resources(<target> RESOURCES <name>:<type>:<file> ...)
#
# <name> and <type> are resource ids ("110") or names ("BINARY"); letters,
# digits, '_', '-', '.' and a leading '#' (quote such an entry: CMake reads
# an unquoted '#' as a comment). A relative <file> is taken from the calling
# folder; it may be the output of a custom command of that folder.
# Each file becomes a generated source whose bytes register themselves when
# the program starts. For a static library the generated objects go straight
# into every program that links it, so the linker cannot drop them.
include_guard(GLOBAL)

set(CORVANE_EMBED_RESOURCE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedResourceFile.cmake"
    CACHE INTERNAL "Generator of embedded resource sources")

function(corvane_embed_resources target)
  cmake_parse_arguments(ARG "" "" "RESOURCES" ${ARGN})
  if(NOT ARG_RESOURCES)
    message(FATAL_ERROR "corvane_embed_resources(${target}): no RESOURCES given")
  endif()
  set(outputs)
  foreach(spec IN LISTS ARG_RESOURCES)
    if(NOT spec MATCHES "^(#?[A-Za-z0-9_.-]+):(#?[A-Za-z0-9_.-]+):(.+)$")
      message(FATAL_ERROR "corvane_embed_resources(${target}): '${spec}' is not <name>:<type>:<file>")
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(type "${CMAKE_MATCH_2}")
    set(file "${CMAKE_MATCH_3}")
    if(NOT IS_ABSOLUTE "${file}")
      set(file "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    endif()
    string(MAKE_C_IDENTIFIER "${name}_${type}" stem)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources/resource_${stem}.cpp")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} "-DINPUT=${file}" "-DOUTPUT=${output}" "-DNAME=${name}" "-DTYPE=${type}"
              -P "${CORVANE_EMBED_RESOURCE_SCRIPT}"
      DEPENDS "${file}" "${CORVANE_EMBED_RESOURCE_SCRIPT}"
      COMMENT "Embedding ${file} as resource ${name} of type ${type}"
      VERBATIM)
    list(APPEND outputs "${output}")
  endforeach()

  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE" OR kind STREQUAL "SHARED_LIBRARY" OR kind STREQUAL "MODULE_LIBRARY")
    target_sources(${target} PRIVATE ${outputs})
    target_link_libraries(${target} PRIVATE platform_shell)
  else()
    # One object library per call, so a target may embed in several calls.
    get_property(calls TARGET ${target} PROPERTY CORVANE_EMBED_CALLS)
    if(NOT calls)
      set(calls 0)
    endif()
    math(EXPR calls "${calls} + 1")
    set_property(TARGET ${target} PROPERTY CORVANE_EMBED_CALLS ${calls})
    set(objects ${target}_resources_${calls})
    add_library(${objects} OBJECT ${outputs})
    target_include_directories(${objects} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${objects} PRIVATE platform_shell)
    target_sources(${target} INTERFACE $<TARGET_OBJECTS:${objects}>)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(${target} INTERFACE platform_shell)
    else()
      target_link_libraries(${target} PUBLIC platform_shell)
    endif()
  endif()
endfunction()
