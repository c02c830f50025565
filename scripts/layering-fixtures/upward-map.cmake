# The clean map with one dependency against the layer order: an engine
# module (the common vocabulary, rank 3) declares a component module (rank
# 12) among its DEPS.
include(${CMAKE_CURRENT_LIST_DIR}/clean-map.cmake)
list(APPEND CORVANE_MODULES engine_fixture_upward)
set(DIR_engine_fixture_upward "src/Common/FixtureUpward")
set(PUBLIC_engine_fixture_upward "engine_fixture_memory")
set(PRIVATE_engine_fixture_upward "component_fixture")
