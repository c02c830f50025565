# The layer order of the tree. Every module and test folder lies in one layer,
# found from its folder; a module may depend only on modules of its own layer
# or of lower ones. The include check (scripts/check-layering.cmake) holds
# every quoted include to the declared dependencies, so this order holds for
# the includes too.
#
#   corvane_layer_of(<rank-out> <name-out> <folder relative to the checkout>)
#       The folder's rank and layer name; both empty for a folder in no layer.
#   corvane_check_layer_order(<module map>)
#       Reads a module map (cmake/CorvaneModules.cmake writes it) and stops
#       with FATAL_ERROR naming every declared dependency that rises in rank
#       (the module, the dependency and both ranks) and every module or test
#       folder in no layer. Runs at configure time on the tree and in script
#       mode on a given map (scripts/check-layer-order.cmake).
#
# The rules, first match wins (so src/Memory is found before the rest of src).
# Each is "<folder regex>=<rank>=<layer name>", with the reason above it.
set(CORVANE_LAYER_RULES
    # The operating system's seam: everything else runs on it, it knows nothing of the program.
    "^platform(/|$)=0=platform"
    # The base library: strings, files, threads, logins; portable code over the platform only.
    "^yorb(/|$)=1=base library"
    # Memory and maths: every engine part allocates and computes through them, they use no engine part.
    "^src/(Memory|Math)(/|$)=2=memory and maths"
    # The engine: rendering, scenes, cuts, effects; built on the layers below, unaware of any game.
    "^src(/|$)=3=engine"
    # Components: the game-independent services (resources, sheets, fonts, sound) over the engine.
    "^Component/source(/|$)=4=components"
    # The application and its launcher: the program itself, the top of what ships.
    "^(Application|launcher)(/|$)=5=application"
    # Tools, tests, benchmarks and fuzz targets sit on top: they may use everything, nothing uses them.
    "^(tools|tests|bench|fuzz)(/|$)=6=tools, tests, benchmarks and fuzz targets")

function(corvane_layer_of rank_out name_out dir)
  foreach(rule IN LISTS CORVANE_LAYER_RULES)
    if(NOT rule MATCHES "^([^=]+)=([0-9]+)=(.+)$")
      message(FATAL_ERROR "layer order: malformed rule \"${rule}\"")
    endif()
    set(rank ${CMAKE_MATCH_2})
    set(name ${CMAKE_MATCH_3})
    if(dir MATCHES "${CMAKE_MATCH_1}")
      set(${rank_out} ${rank} PARENT_SCOPE)
      set(${name_out} "${name}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${rank_out} "" PARENT_SCOPE)
  set(${name_out} "" PARENT_SCOPE)
endfunction()

function(corvane_check_layer_order map)
  # The map sets CORVANE_MODULES, CORVANE_TESTS and DIR_/PUBLIC_/PRIVATE_<target>
  # in this function's scope only.
  include(${map})
  set(findings)
  foreach(unit IN LISTS CORVANE_MODULES CORVANE_TESTS)
    set(dir "${DIR_${unit}}")
    corvane_layer_of(rank name "${dir}")
    if(rank STREQUAL "")
      list(APPEND findings "${unit} (${dir}) lies in no layer (add its folder to CORVANE_LAYER_RULES)")
      continue()
    endif()
    foreach(dep IN LISTS PUBLIC_${unit} PRIVATE_${unit})
      # Libraries from outside the tree (zlib, OpenSSL, GoogleTest) have no folder here.
      if(NOT DEFINED DIR_${dep})
        continue()
      endif()
      corvane_layer_of(dep_rank dep_name "${DIR_${dep}}")
      if(dep_rank STREQUAL "")
        list(APPEND findings "${dep} (${DIR_${dep}}) lies in no layer (add its folder to CORVANE_LAYER_RULES)")
      elseif(dep_rank GREATER rank)
        string(CONCAT finding "${unit} (${dir}, rank ${rank}: ${name}) depends on ${dep} (${DIR_${dep}}, "
                              "rank ${dep_rank}: ${dep_name}), a higher layer")
        list(APPEND findings "${finding}")
      endif()
    endforeach()
  endforeach()
  if(findings)
    list(LENGTH findings count)
    string(REPLACE ";" "\n  " text "${findings}")
    message(FATAL_ERROR "layer order: ${count} finding(s) (cmake/CorvaneLayers.cmake):\n  ${text}")
  endif()
endfunction()
