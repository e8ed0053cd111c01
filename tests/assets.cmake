# Start page, asset set and security policy: unit-test inputs, the browser
# tests of the start page and the desktop end-to-end tests of the navigation.
target_link_libraries(unit_tests PRIVATE embed_assets_lib)
target_compile_definitions(unit_tests PRIVATE
  EMBED_ASSETS_TOOL="$<TARGET_FILE:embed-assets>" GPERF_EXECUTABLE="${GPERF_EXECUTABLE}")
add_dependencies(unit_tests embed-assets)

# Desktop end-to-end: the real program with its cloud origin on a loopback
# port. The port is a build value of the flavour, so it is fixed here, below
# the range the system hands out to outgoing connections; the tests that use
# it take turns, and wait while another run of them holds it.
set(QUORVANE_E2E_CLOUD_PORT 29417 CACHE STRING "Loopback port of the cloud server in the start-page e2e tests")
quorvane_add_flavour(quorvane-e2e-cloud
  CLOUD_ORIGIN "http://127.0.0.1:${QUORVANE_E2E_CLOUD_PORT}"
  DIST_DIR "${CMAKE_SOURCE_DIR}/dist"
  DEV_SERVER_URL "${QUORVANE_DEV_SERVER_URL}")
foreach(mode hold answer closed retry offline)
  add_test(NAME e2e_start_page_${mode}
    COMMAND ${SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/start_page_navigation.py
            $<TARGET_FILE:quorvane-e2e-cloud> ${QUORVANE_E2E_CLOUD_PORT} ${mode} $<TARGET_FILE:spine_load_probe>)
  # Every step waits up to 45 s for what shows it; a run goes as fast as the machine lets it.
  set_tests_properties(e2e_start_page_${mode} PROPERTIES
    TIMEOUT 360 RESOURCE_LOCK quorvane_e2e_cloud_port ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endforeach()

# Browser tests: Debian's chromium through playwright-core against a loopback
# server built from the real asset server and policy completion.
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
add_executable(start_page_server browser/start_page_server.cpp)
target_include_directories(start_page_server PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(start_page_server PRIVATE quorvane-desktop_values quorvane_app trellis_internals PkgConfig::SOUP)
find_program(NODE_EXECUTABLE node REQUIRED)
add_test(NAME browser_start_page
  COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_SOURCE_DIR}/browser/start_page.test.mjs)
set_tests_properties(browser_start_page PROPERTIES TIMEOUT 180
  ENVIRONMENT "START_PAGE_SERVER=$<TARGET_FILE:start_page_server>;ASAN_OPTIONS=detect_leaks=0")
