# The include fixture's map with an upward include: a drawing-rank module
# (rank 5) includes a framework header (rank 7) and declares the framework
# module, as its include asks; the layer order refuses the declaration.
include(${CMAKE_CURRENT_LIST_DIR}/clean-map.cmake)
list(APPEND CORVANE_MODULES engine_dw_fixture_up)
set(DIR_engine_dw_fixture_up "src/Dw/FixtureUp")
set(PUBLIC_engine_dw_fixture_up "engine_fw_fixture")
set(PRIVATE_engine_dw_fixture_up "")
