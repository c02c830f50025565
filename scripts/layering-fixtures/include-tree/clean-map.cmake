# The include fixture's map that keeps the order: the framework module
# includes and declares the drawing module below it. src/Dw/FixtureUp is no
# module here, so its upward include is not read.
set(CORVANE_MODULES "engine_dw_fixture;engine_fw_fixture")
set(CORVANE_TESTS "")
set(DIR_engine_dw_fixture "src/Dw/Fixture")
set(PUBLIC_engine_dw_fixture "")
set(PRIVATE_engine_dw_fixture "")
set(DIR_engine_fw_fixture "src/Fw/Fixture")
set(PUBLIC_engine_fw_fixture "engine_dw_fixture")
set(PRIVATE_engine_fw_fixture "")
