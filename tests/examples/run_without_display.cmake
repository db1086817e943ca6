# Runs PROGRAM without a display and without a scripted frame count: Graphics3D opens nothing and
# the frame loop ends at once, instead of drawing off-screen for ever; the program says why in one
# line (GraphicsError) and ends with status 1. The engine itself never ends the process.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "${PROGRAM}"
  RESULT_VARIABLE result ERROR_VARIABLE error TIMEOUT 60)
if(NOT result EQUAL 1 OR NOT error MATCHES "^no display: DISPLAY is not set [^\n]*\n$")
  message(FATAL_ERROR "ended with ${result} and said: ${error}")
endif()
