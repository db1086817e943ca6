# Runs PROGRAM without a display and without a scripted frame count: it must end at once, with
# one line saying so and status 1, instead of drawing off-screen for ever.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "${PROGRAM}"
  RESULT_VARIABLE result ERROR_VARIABLE error TIMEOUT 60)
if(NOT result EQUAL 1 OR NOT error MATCHES "^tarvik: no display: DISPLAY is not set [^\n]*\n$")
  message(FATAL_ERROR "ended with ${result} and said: ${error}")
endif()
