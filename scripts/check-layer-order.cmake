# The layer order (cmake/CorvaneLayers.cmake) checked on a module map:
#
#   cmake -DMAP=<module map> -P check-layer-order.cmake
#
# Configure runs the same check on the tree's own map; the tests run it on
# the fixtures in scripts/layering-fixtures.
cmake_minimum_required(VERSION 3.25)
if(NOT MAP)
  message(FATAL_ERROR "usage: cmake -DMAP=<module map> -P check-layer-order.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/CorvaneLayers.cmake)
corvane_check_layer_order(${MAP})
message(STATUS "layer order: every declared dependency stays in its layer or goes down")
