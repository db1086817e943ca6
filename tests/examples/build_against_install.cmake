# Installs the engine from BUILD_DIR into a fresh prefix, then builds against that installation
# alone, as other projects would: README's hello-window project (tests/consumer, the CMake lines
# README shows, beside examples/hello_window.cpp) and the examples folder. CXX_COMPILER,
# CXX_FLAGS, BUILD_TYPE and LAUNCHER carry the engine's own build settings over, so that a
# sanitizer build links with its compiler's runtime.
set(prefix "${WORK_DIR}/install")
file(REMOVE_RECURSE "${WORK_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

function(build_project source build)
  run(${CMAKE_COMMAND} -S "${source}" -B "${build}" -G Ninja "-DCMAKE_PREFIX_PATH=${prefix}"
      "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
      "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
      "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
  run(${CMAKE_COMMAND} --build "${build}")
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
file(COPY "${SOURCE_DIR}/tests/consumer/CMakeLists.txt" "${SOURCE_DIR}/examples/hello_window.cpp"
     DESTINATION "${WORK_DIR}/hello-source")
build_project("${WORK_DIR}/hello-source" "${WORK_DIR}/hello")
build_project("${SOURCE_DIR}/examples" "${WORK_DIR}/examples")
