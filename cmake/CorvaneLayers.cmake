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
# The rules, first match wins (so src/Dramo/Base is found before the rest of
# src/Dramo). Each is "<folder regex>=<rank>=<layer name>", with the reason
# above it. The engine and the application are split into sub-ranks: inside
# the engine the order is Common < files and media < Dw < Vfx < Fw < {Sd,
# UlkaVfx} < Cut < Dramo < Lay, found from what includes what.
set(CORVANE_LAYER_RULES
    # The operating system's seam: everything else runs on it, it knows nothing of the program.
    "^platform(/|$)=0=platform"
    # The base library: strings, files, threads, logins; portable code over the platform only.
    "^yorb(/|$)=1=base library"
    # Memory and maths: every engine part allocates and computes through them, they use no engine part.
    "^src/(Memory|Math)(/|$)=2=memory and maths"
    # The engine's shared vocabulary (frame time, scene-object faces, task and module seams), used by every engine part.
    "^src/Common(/|$)=3=engine: common vocabulary"
    # The effect-tool link: a development service over the effects engine's resources, kept beside the tool
    # transport it listens to.
    "^src/Util/UlkaVfx(/|$)=8=engine: sound, effects and the layout core"
    # The cut-tool link: a development service that drives the cut player, kept beside the tool transport it
    # listens to.
    "^src/Util/Cut(/|$)=9=engine: cuts"
    # Packed files, file helpers and the media player: services over the vocabulary that draw nothing.
    "^src/(Util|Media|PackResource)(/|$)=4=engine: files and media"
    # The renderer, scene graph and animation: the framework and every drawing part build on them.
    "^src/Dw(/|$)=5=engine: drawing"
    # The effect runtime, its actor and effect faces, and the physics library's base services (allocator,
    # messages, debug drawing): they know nothing of the framework.
    "^src/(Vfx(/|$)|UlkaVfx/Vek$|Dramo/Base(/|$))=6=engine: effect runtime and physics base"
    # The framework: the frame, scene objects, services and graphics that the parts above plug into.
    "^src/Fw(/|$)=7=engine: framework"
    # Sound, the effects engine over the runtime and the layout core (interfaces, library, kinds, manager):
    # services over the framework that know nothing of cuts or physics.
    "^src/(Sd|UlkaVfx|Lay/(Interfaces|Library|Parvel))(/|$)=8=engine: sound, effects and the layout core"
    # Cut scenes: schedules and clips that drive the sound, effect and layout services below.
    "^src/Cut(/|$)=9=engine: cuts"
    # The physics library: its instances answer the cut's physics face; the layouts' physics sits above it.
    "^src/Dramo(/|$)=10=engine: physics"
    # The layout system's defaults, the cut clips that drive layout objects and the layouts' cut variants: they
    # join layouts with cuts, physics, sound and effects.
    "^src/Lay(/|$)=11=engine: layouts"
    # Components: the game-independent services (resources, sheets, fonts, sound) over the engine.
    "^Component/source(/|$)=12=components"
    # The application's parts that need no other scene part: interfaces, records, resources and small holders.
    "^Application/(Misc(/.*)?|Scene/(Interfaces|World|Resource|MotionSlot|Query|Shared|Command|Actor/Camera|Actor/Chara/Cib|Cut/Control|Cut/Proxy)(/.*)?|Scene/Actor/Map)$=13=application: scene parts"
    # The scene's seams and the cut clips that reach the scene only through them.
    "^Application/Scene(/(Vfx|Model|Environment|Cut/Listeners|Cut/Clip/(Base|Direction|Background|Layout|Character))(/.*)?)?$=14=application: scene seams and cut clips"
    # The actors, maps and the cut scheduling that drives them.
    "^Application/Scene/(Actor|Cut/Scheduler|Cut/Clip|SchEffect)(/|$)=15=application: actors and their cuts"
    # The application's control of the editing tool's cut: it plays for the cut manager actor, so it sits with
    # the actors and their cuts.
    "^Application/Scene/Communicator(/|$)=15=application: actors and their cuts"
    # The program itself and its launcher: the top of what ships.
    "^(Application|launcher)(/|$)=16=application: the program"
    # Tools, tests, benchmarks and fuzz targets sit on top: they may use everything, nothing uses them.
    "^(tools|tests|bench|fuzz)(/|$)=17=tools, tests, benchmarks and fuzz targets")

# Pairs of top folders that still include each other, each with what keeps
# them so; scripts/check-folder-includes.cmake lets these pass and fails on any
# other pair, and on a listed pair that no longer includes both ways (so the
# list only shrinks). Each entry is "<folder>=<folder>=<reason>". None is left:
# every pair of top folders includes one way at most.
set(CORVANE_FOLDER_PAIRS_PENDING)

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

# corvane_check_module_cycles(<module map>)
#   Stops with FATAL_ERROR naming the modules of every dependency cycle among
#   the map's modules (declared PUBLIC_DEPS and DEPS; outside libraries left
#   out). Layers order the ranks; modules of one rank may still need each
#   other both ways, which this check forbids: a cycle links only with the
#   archives listed again and again, and none of its libraries can be built
#   or tested without the others.
function(corvane_check_module_cycles map)
  include(${map})
  # Kahn's walk: drop every module whose remaining dependencies are dropped
  # already; what is left lies on a cycle or depends on one.
  set(left ${CORVANE_MODULES})
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    set(keep)
    foreach(unit IN LISTS left)
      set(blocked FALSE)
      foreach(dep IN LISTS PUBLIC_${unit} PRIVATE_${unit})
        if(NOT dep STREQUAL unit AND dep IN_LIST left)
          set(blocked TRUE)
          break()
        endif()
      endforeach()
      if(blocked)
        list(APPEND keep ${unit})
      else()
        set(changed TRUE)
      endif()
    endforeach()
    set(left ${keep})
  endwhile()
  # The same walk backwards drops what only depends on a cycle without
  # lying on one: a module no module of the rest depends on.
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    set(used)
    foreach(unit IN LISTS left)
      foreach(dep IN LISTS PUBLIC_${unit} PRIVATE_${unit})
        if(dep IN_LIST left AND NOT dep STREQUAL unit)
          list(APPEND used ${dep})
        endif()
      endforeach()
    endforeach()
    set(keep)
    foreach(unit IN LISTS left)
      if(unit IN_LIST used)
        list(APPEND keep ${unit})
      else()
        set(changed TRUE)
      endif()
    endforeach()
    set(left ${keep})
  endwhile()
  if(left)
    set(findings)
    foreach(unit IN LISTS left)
      set(within)
      foreach(dep IN LISTS PUBLIC_${unit} PRIVATE_${unit})
        if(dep IN_LIST left)
          list(APPEND within ${dep})
        endif()
      endforeach()
      list(REMOVE_DUPLICATES within)
      string(REPLACE ";" ", " within "${within}")
      list(APPEND findings "${unit} (${DIR_${unit}}) -> ${within}")
    endforeach()
    string(REPLACE ";" "\n  " text "${findings}")
    message(FATAL_ERROR "module cycles: these modules depend on each other in a cycle:\n  ${text}")
  endif()
endfunction()
