# Windows resources and the default window icon.

# The unit tests read the compiled resources back.
add_dependencies(unit_tests quorvane_resources)
target_compile_definitions(unit_tests PRIVATE QUORVANE_RES_FILE="${QUORVANE_RES_FILE}")

# End to end: the real program's window, under its own Xvfb, carries the icon.
add_test(NAME e2e.window_icon
  COMMAND ${SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/with_xvfb.py
          ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_icon.sh $<TARGET_FILE:quorvane-desktop> ${SYSTEM_PYTHON3})
set_tests_properties(e2e.window_icon PROPERTIES TIMEOUT 90 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
