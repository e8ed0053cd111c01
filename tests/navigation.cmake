# Desktop end-to-end tests of a window leaving its first page, failing to,
# and losing its web process. The cloud origin is on the start-page tests'
# loopback port, so all of them take turns.
set(navigation_fixture_dir ${CMAKE_BINARY_DIR}/navigation-fixture)
set(FIXTURE_CLOUD_ORIGIN "http://127.0.0.1:${QUORVANE_E2E_CLOUD_PORT}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/e2e/navigation_fixture/index.html ${navigation_fixture_dir}/index.html
  @ONLY)

set(PAGE_LIFECYCLE ${CMAKE_CURRENT_SOURCE_DIR}/e2e/page_lifecycle.py)
foreach(mode shadow-frame light-frame leave)
  add_test(NAME e2e_navigation_${mode}
    COMMAND ${SYSTEM_PYTHON3} ${PAGE_LIFECYCLE} ${mode} ${QUORVANE_E2E_CLOUD_PORT}
            $<TARGET_FILE:bridge_harness> folder ${navigation_fixture_dir})
endforeach()
foreach(mode attachment crash crashes crash-leaving)
  add_test(NAME e2e_navigation_${mode}
    COMMAND ${SYSTEM_PYTHON3} ${PAGE_LIFECYCLE} ${mode} ${QUORVANE_E2E_CLOUD_PORT}
            $<TARGET_FILE:quorvane-e2e-cloud>)
endforeach()
foreach(mode shadow-frame light-frame leave attachment crash crashes crash-leaving)
  set_tests_properties(e2e_navigation_${mode} PROPERTIES
    TIMEOUT 120 RESOURCE_LOCK quorvane_e2e_cloud_port ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endforeach()
