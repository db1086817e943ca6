# Runs PROGRAM with ARGS under the ENVIRONMENT variables (a list of VAR=VALUE: TARVIK_FRAMES,
# TARVIK_SCREENSHOT and the scripted input of engine/render/TScriptedRun.h, or others), and checks
# that it ended well and left SCREENSHOT, a picture of its last frame that is not blank (CHECK is
# check_screenshot).
file(REMOVE "${SCREENSHOT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ENVIRONMENT} "${PROGRAM}" ${ARGS}
  RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
if(NOT EXISTS "${SCREENSHOT}")
  message(FATAL_ERROR "${PROGRAM} wrote no screenshot")
endif()
execute_process(COMMAND "${CHECK}" "${SCREENSHOT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} wrote no picture")
endif()
