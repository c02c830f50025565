# The include fixture's map with an upward include left undeclared: the
# include check refuses it before the order is looked at.
include(${CMAKE_CURRENT_LIST_DIR}/clean-map.cmake)
list(APPEND CORVANE_MODULES engine_dw_fixture_up)
set(DIR_engine_dw_fixture_up "src/Dw/FixtureUp")
set(PUBLIC_engine_dw_fixture_up "")
set(PRIVATE_engine_dw_fixture_up "")
