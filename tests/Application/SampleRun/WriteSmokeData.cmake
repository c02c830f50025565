# Writes the smoke profile once for the end-to-end runs, into a fresh folder.
#   cmake -DPROGRAM=<make_sample_data> -DOUT=<folder> -P WriteSmokeData.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${PROGRAM} --profile smoke --out ${OUT} RESULT_VARIABLE result OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_sample_data failed with ${result}:\n${out}${err}")
endif()
