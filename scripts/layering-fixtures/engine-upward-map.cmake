# The clean map with dependencies against the sub-ranks inside the engine
# and the application: the framework (rank 7) declares a cut module (rank
# 9), and a shared scene part (rank 13) declares an actor module (rank 15).
# Each pair lies in one of the old single engine and application ranks.
include(${CMAKE_CURRENT_LIST_DIR}/clean-map.cmake)
list(APPEND CORVANE_MODULES engine_fixture_cut engine_fixture_framework app_fixture_actor app_fixture_interfaces)
set(DIR_engine_fixture_cut "src/Cut/Fixture")
set(PUBLIC_engine_fixture_cut "engine_fixture")
set(PRIVATE_engine_fixture_cut "")
set(DIR_engine_fixture_framework "src/Fw/FixtureFramework")
set(PUBLIC_engine_fixture_framework "")
set(PRIVATE_engine_fixture_framework "engine_fixture_cut")
set(DIR_app_fixture_actor "Application/Scene/Actor/Fixture")
set(PUBLIC_app_fixture_actor "engine_fixture_cut")
set(PRIVATE_app_fixture_actor "")
set(DIR_app_fixture_interfaces "Application/Scene/Interfaces/Fixture")
set(PUBLIC_app_fixture_interfaces "app_fixture_actor")
set(PRIVATE_app_fixture_interfaces "")
