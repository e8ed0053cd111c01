# Windows resources and the default window icon.

# The unit tests read the compiled resources back.
add_dependencies(unit_tests quorvane_resources)
target_compile_definitions(unit_tests PRIVATE QUORVANE_RES_FILE="${QUORVANE_RES_FILE}")

# End to end: the real program's window carries the icon. Debian's python3 is
# the one python3-xlib is installed for.
find_program(QUORVANE_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME e2e.window_icon
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_icon.sh $<TARGET_FILE:quorvane-desktop> ${QUORVANE_SYSTEM_PYTHON} 131)
set_tests_properties(e2e.window_icon PROPERTIES TIMEOUT 90 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
