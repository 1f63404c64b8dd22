# Runs PROGRAM with ARGS (a ;-list) where there is no display and no chosen
# Qt platform, and passes when its output matches EXPECT and it exits 0 or 1:
# an abort or a crash gives neither.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
execute_process(COMMAND "${PROGRAM}" ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc MATCHES "^[01]$")
    message(FATAL_ERROR "exit status '${rc}', expected 0 or 1")
endif()
if(NOT out MATCHES "${EXPECT}")
    message(FATAL_ERROR "output does not match '${EXPECT}'")
endif()
