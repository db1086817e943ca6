# Runs one program for a few frames with its scripted input (SCRIPT: TARVIK_ variables, see
# engine/render/TScriptedRun.h) and checks that it ended well and left a screenshot of its last
# frame that shows a picture (CHECK is check_screenshot).
file(REMOVE "${SCREENSHOT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TARVIK_FRAMES=5 "TARVIK_SCREENSHOT=${SCREENSHOT}" ${SCRIPT} "${PROGRAM}"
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
