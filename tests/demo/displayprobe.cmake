# The display check of run-demo.sh: a display that cannot be opened is a plain exit status 1
# with Qt's reason (no abort, no crash), and one that can (offscreen here) is 0.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY
        DISPLAY=${WORK_DIR}/no-server:0 ${PROBE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "could not connect to display ${WORK_DIR}/no-server:0")
    message(FATAL_ERROR "a display without a server gave ${rc}:\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROBE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the offscreen display gave ${rc}:\n${out}${err}")
endif()
