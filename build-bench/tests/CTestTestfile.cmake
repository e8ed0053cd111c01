# CMake generated Testfile for 
# Source directory: /work/wt-bridge/tests
# Build directory: /work/wt-bridge/build-bench/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt-bridge/build-bench/tests/unit_tests[1]_include.cmake")
add_test([=[bridge_e2e_remote_refusals]=] "/root/.pyenv/shims/python3" "/work/wt-bridge/tests/bridge/run_bridge_e2e.py" "remote" "--harness" "--program" "/work/wt-bridge/build-bench/tests/bridge_harness" "--display" ":140")
set_tests_properties([=[bridge_e2e_remote_refusals]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" TIMEOUT "150" _BACKTRACE_TRIPLES "/work/wt-bridge/tests/bridge.cmake;8;add_test;/work/wt-bridge/tests/bridge.cmake;0;;/work/wt-bridge/tests/CMakeLists.txt;15;include;/work/wt-bridge/tests/CMakeLists.txt;0;")
add_test([=[bridge_e2e_hostile_messages]=] "/root/.pyenv/shims/python3" "/work/wt-bridge/tests/bridge/run_bridge_e2e.py" "remote" "--harness" "--flood" "10000" "--program" "/work/wt-bridge/build-bench/tests/bridge_harness" "--display" ":141")
set_tests_properties([=[bridge_e2e_hostile_messages]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" TIMEOUT "150" _BACKTRACE_TRIPLES "/work/wt-bridge/tests/bridge.cmake;10;add_test;/work/wt-bridge/tests/bridge.cmake;0;;/work/wt-bridge/tests/CMakeLists.txt;15;include;/work/wt-bridge/tests/CMakeLists.txt;0;")
add_test([=[bridge_e2e_local_origin]=] "/root/.pyenv/shims/python3" "/work/wt-bridge/tests/bridge/run_bridge_e2e.py" "local" "--harness" "--program" "/work/wt-bridge/build-bench/tests/bridge_harness" "--display" ":142")
set_tests_properties([=[bridge_e2e_local_origin]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" TIMEOUT "150" _BACKTRACE_TRIPLES "/work/wt-bridge/tests/bridge.cmake;13;add_test;/work/wt-bridge/tests/bridge.cmake;0;;/work/wt-bridge/tests/CMakeLists.txt;15;include;/work/wt-bridge/tests/CMakeLists.txt;0;")
add_test([=[bridge_e2e_program_remote]=] "/root/.pyenv/shims/python3" "/work/wt-bridge/tests/bridge/run_bridge_e2e.py" "remote" "--program" "/work/wt-bridge/build-bench/tests/quorvane-bridge-remote" "--port" "47613" "--display" ":143")
set_tests_properties([=[bridge_e2e_program_remote]=] PROPERTIES  DISABLED "TRUE" ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" TIMEOUT "150" _BACKTRACE_TRIPLES "/work/wt-bridge/tests/bridge.cmake;38;add_test;/work/wt-bridge/tests/bridge.cmake;0;;/work/wt-bridge/tests/CMakeLists.txt;15;include;/work/wt-bridge/tests/CMakeLists.txt;0;")
add_test([=[bridge_e2e_program_local]=] "/root/.pyenv/shims/python3" "/work/wt-bridge/tests/bridge/run_bridge_e2e.py" "local" "--granted" "--program" "/work/wt-bridge/build-bench/tests/quorvane-bridge-local" "--port" "47614" "--display" ":144")
set_tests_properties([=[bridge_e2e_program_local]=] PROPERTIES  DISABLED "TRUE" ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" TIMEOUT "150" _BACKTRACE_TRIPLES "/work/wt-bridge/tests/bridge.cmake;41;add_test;/work/wt-bridge/tests/bridge.cmake;0;;/work/wt-bridge/tests/CMakeLists.txt;15;include;/work/wt-bridge/tests/CMakeLists.txt;0;")
