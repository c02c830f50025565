# Writes the smoke profile twice, into folders of different names, checks
# each with --check and compares the two manifests byte for byte.
#   cmake -DPROGRAM=<make_sample_data> -DWORK=<scratch folder> -P SmokeTwice.cmake
file(REMOVE_RECURSE ${WORK})
foreach(run first second-run)
  execute_process(COMMAND ${PROGRAM} --profile smoke --out ${WORK}/${run} --debian fonts-dejavu-core=test
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_sample_data (${run}) failed with ${result}:\n${out}${err}")
  endif()
  execute_process(COMMAND ${PROGRAM} --check ${WORK}/${run} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_sample_data --check (${run}) failed with ${result}:\n${out}${err}")
  endif()
endforeach()
file(READ ${WORK}/first/manifest.txt first)
file(READ ${WORK}/second-run/manifest.txt second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two smoke builds differ:\n--- first\n${first}--- second\n${second}")
endif()
string(REGEX MATCHALL "\nfile " files "${first}")
list(LENGTH files count)
# 16 start-up and cut files and the camp's and the hall's effect packages; the
# maps: a region table, 14 layouts and 55 block packages (the shared kit with
# the sky's sun, the night's sky dome and the distant hills of the meadow's and
# the forest's low layouts; the ambience plays through the layouts' sound emitters, so no
# sound layouts); the effect kit's 12 files and the physics
# kit's 7; sound: 5 music, 4 ambience and 5 effect banks and the credits;
# the eight benchmark characters' skeletons and part models (72); per character
# model (8) an action package and three cut motions (32), and the market's and
# the camp's cut data set lists (2); the meadow's and the camp's terrain
# blocks' ground collision (32); the weathers' five
# environment cubes and the four crowd and guard figures' packages; the
# toolkit's default style file; the start-up screens' seven forms, the rating
# card and the logo's 15 frames, and the main sheet list with its sheets'
# block files (11); the script client's 62 class scripts and its static-actor
# table (63); the scene sheet list with the character sheets' data files (one
# per block of consecutive rows) and their three enable files (111).
if(NOT count EQUAL 483)
  message(FATAL_ERROR "the manifest lists ${count} files, not 483:\n${first}")
endif()
file(REMOVE_RECURSE ${WORK})
