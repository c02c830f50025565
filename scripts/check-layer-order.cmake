# The layer order (cmake/CorvaneLayers.cmake) and the absence of module
# cycles, checked on a module map:
#
#   cmake -DMAP=<module map> -P check-layer-order.cmake
#
# Configure runs the same checks on the tree's own map; the tests run them on
# the fixtures in scripts/layering-fixtures.
cmake_minimum_required(VERSION 3.25)
if(NOT MAP)
  message(FATAL_ERROR "usage: cmake -DMAP=<module map> -P check-layer-order.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/CorvaneLayers.cmake)
corvane_check_layer_order(${MAP})
corvane_check_module_cycles(${MAP})
message(STATUS "layer order: every declared dependency stays in its layer or goes down, in no cycle")
