# Start-up and shut-down of the real program, each under its own Xvfb.

quorvane_add_flavour(quorvane-desktop-bad-dev-server
  CLOUD_ORIGIN "${QUORVANE_CLOUD_ORIGIN}"
  DIST_DIR "${QUORVANE_DIST_DIR}"
  DEV_SERVER_URL "http://localhost:port/")

# Reports the first committed and the first finished page load of a GTK
# program it is loaded into (used by the benchmark too).
add_library(spine_load_probe MODULE ${CMAKE_SOURCE_DIR}/tests/e2e/load_probe_module.cpp)
target_link_libraries(spine_load_probe PRIVATE PkgConfig::WEBKIT)

# spine_e2e(<scenario>[.<variant>] <program> [--no-display] [--locale <name>])
function(spine_e2e name program)
  string(REGEX REPLACE "\\..*" "" scenario ${name})
  add_test(NAME e2e.spine.${name}
    COMMAND ${SYSTEM_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/e2e/spine_e2e.py ${scenario} $<TARGET_FILE:${program}> ${ARGN})
  set_tests_properties(e2e.spine.${name} PROPERTIES TIMEOUT 90 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endfunction()

spine_e2e(main-window quorvane-desktop)
# Once more where numbers are written with a decimal comma: a start must still
# write nothing (GTK's CSS, for one, wants a point).
spine_e2e(main-window.decimal-comma quorvane-desktop --locale de_DE.UTF-8)
set_property(TEST e2e.spine.main-window e2e.spine.main-window.decimal-comma APPEND PROPERTY ENVIRONMENT
  "SPINE_LOAD_PROBE=$<TARGET_FILE:spine_load_probe>")
spine_e2e(failed-context-build quorvane-desktop-bad-dev-server)
spine_e2e(no-display quorvane-desktop --no-display)

# The focus rule of the GTK back end, driven through the program's setup hook.
pkg_check_modules(SPINE_X11 REQUIRED IMPORTED_TARGET x11)
add_executable(focus_rule_probe ${CMAKE_SOURCE_DIR}/tests/e2e/focus_rule_probe.cpp)
target_link_libraries(focus_rule_probe PRIVATE quorvane_app trellis_internals PkgConfig::SPINE_X11)
spine_e2e(focus-rule focus_rule_probe)

# Allocation failure: the byte count on standard error, then the process ends.
add_executable(allocation_failure_probe ${CMAKE_SOURCE_DIR}/tests/e2e/allocation_failure_probe.cpp
  ${CMAKE_SOURCE_DIR}/src/allocation_failure.cpp)
spine_e2e(allocation-failure allocation_failure_probe --no-display)
# The sanitizer's allocator must hand the failure to the program, not report it itself.
set_property(TEST e2e.spine.allocation-failure APPEND PROPERTY ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1")

# The helper every desktop test closes the program with: what it sends must
# arrive even when the X server is busy.
add_test(NAME e2e.desktop.send COMMAND ${SYSTEM_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/e2e/desktop_send_test.py)
set_tests_properties(e2e.desktop.send PROPERTIES TIMEOUT 60)
