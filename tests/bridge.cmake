# Message bridge: the shell's real back end against remote and local pages,
# each under its own Xvfb.

add_executable(bridge_harness ${CMAKE_CURRENT_SOURCE_DIR}/bridge/bridge_harness.cpp)
target_link_libraries(bridge_harness PRIVATE trellis)

set(BRIDGE_E2E ${CMAKE_CURRENT_SOURCE_DIR}/bridge/run_bridge_e2e.py)
add_test(NAME bridge_e2e_remote_refusals
  COMMAND ${SYSTEM_PYTHON3} ${BRIDGE_E2E} remote --harness --program $<TARGET_FILE:bridge_harness>)
add_test(NAME bridge_e2e_hostile_messages
  COMMAND ${SYSTEM_PYTHON3} ${BRIDGE_E2E} remote --harness --flood 10000 --program $<TARGET_FILE:bridge_harness>)
add_test(NAME bridge_e2e_local_origin
  COMMAND ${SYSTEM_PYTHON3} ${BRIDGE_E2E} local --harness --program $<TARGET_FILE:bridge_harness>)
add_test(NAME bridge_e2e_reload_drops_what_the_page_made
  COMMAND ${SYSTEM_PYTHON3} ${BRIDGE_E2E} reload --harness --program $<TARGET_FILE:bridge_harness>)
add_test(NAME bridge_e2e_tampering_page
  COMMAND ${SYSTEM_PYTHON3} ${BRIDGE_E2E} tamper --harness --program $<TARGET_FILE:bridge_harness>)
# Drives the harness's web view from inside the process, as the engine's
# embedder may: reloads raced by script evaluation.
add_library(reload_race_module MODULE ${CMAKE_CURRENT_SOURCE_DIR}/bridge/reload_race_module.cpp)
target_link_libraries(reload_race_module PRIVATE PkgConfig::WEBKIT)
add_test(NAME bridge_e2e_interrupted_reload_keeps_grants
  COMMAND ${SYSTEM_PYTHON3} ${BRIDGE_E2E} reload-race --harness --program $<TARGET_FILE:bridge_harness>
          --module $<TARGET_FILE:reload_race_module>)
set_tests_properties(bridge_e2e_remote_refusals bridge_e2e_hostile_messages bridge_e2e_local_origin
  bridge_e2e_reload_drops_what_the_page_made bridge_e2e_tampering_page bridge_e2e_interrupted_reload_keeps_grants
  PROPERTIES TIMEOUT 150 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")

# The whole program, in two flavours: (a) its cloud origin on a loopback test
# server, whose page calls every granted identifier from a remote origin;
# (b) a fixture page built in as the start page, calling from the shell's own
# origin under the real grant table. The flavours' addresses are fixed when
# they are built, so each has its own port.
set(QUORVANE_BRIDGE_TEST_PORT 47613 CACHE STRING "First of two loopback ports of the bridge flavours")
math(EXPR bridge_local_port "${QUORVANE_BRIDGE_TEST_PORT} + 1")
set(bridge_fixture_dir ${CMAKE_BINARY_DIR}/bridge-fixture)
set(RESULTS_URL "http://127.0.0.1:${bridge_local_port}/results")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/bridge/fixture/index.html ${bridge_fixture_dir}/index.html @ONLY)

quorvane_add_flavour(quorvane-bridge-remote
  CLOUD_ORIGIN "http://127.0.0.1:${QUORVANE_BRIDGE_TEST_PORT}"
  DIST_DIR "${QUORVANE_DIST_DIR}"
  DEV_SERVER_URL "${QUORVANE_DEV_SERVER_URL}")
quorvane_add_flavour(quorvane-bridge-local
  CLOUD_ORIGIN "http://127.0.0.1:${bridge_local_port}"
  DIST_DIR "${bridge_fixture_dir}"
  DEV_SERVER_URL "${QUORVANE_DEV_SERVER_URL}")

add_test(NAME bridge_e2e_program_remote
  COMMAND ${SYSTEM_PYTHON3} ${BRIDGE_E2E} remote --program $<TARGET_FILE:quorvane-bridge-remote>
          --port ${QUORVANE_BRIDGE_TEST_PORT})
add_test(NAME bridge_e2e_program_local
  COMMAND ${SYSTEM_PYTHON3} ${BRIDGE_E2E} local --granted --program $<TARGET_FILE:quorvane-bridge-local>
          --port ${bridge_local_port})
set_tests_properties(bridge_e2e_program_remote bridge_e2e_program_local
  PROPERTIES TIMEOUT 150 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
