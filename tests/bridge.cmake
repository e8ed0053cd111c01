# Message bridge: the shell's real back end against remote and local pages.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_executable(bridge_harness ${CMAKE_CURRENT_SOURCE_DIR}/bridge/bridge_harness.cpp)
target_link_libraries(bridge_harness PRIVATE trellis)

set(BRIDGE_E2E ${CMAKE_CURRENT_SOURCE_DIR}/bridge/run_bridge_e2e.py)
add_test(NAME bridge_e2e_remote_refusals
  COMMAND ${Python3_EXECUTABLE} ${BRIDGE_E2E} remote --harness --program $<TARGET_FILE:bridge_harness> --display :140)
add_test(NAME bridge_e2e_hostile_messages
  COMMAND ${Python3_EXECUTABLE} ${BRIDGE_E2E} remote --harness --flood 10000 --program $<TARGET_FILE:bridge_harness>
          --display :141)
add_test(NAME bridge_e2e_local_origin
  COMMAND ${Python3_EXECUTABLE} ${BRIDGE_E2E} local --harness --program $<TARGET_FILE:bridge_harness> --display :142)
set_tests_properties(bridge_e2e_remote_refusals bridge_e2e_hostile_messages bridge_e2e_local_origin
  PROPERTIES TIMEOUT 150 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
