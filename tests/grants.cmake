# Developer tool: prints the access authority's data as JSON (built with the
# tests, not installed). The test checks that it runs and prints every part.
add_executable(context-dump
  ${CMAKE_SOURCE_DIR}/tools/context-dump/main.cpp
  ${CMAKE_SOURCE_DIR}/tools/context-dump/context_json.cpp)
target_include_directories(context-dump PRIVATE ${CMAKE_SOURCE_DIR}/tools/context-dump)
target_link_libraries(context-dump PRIVATE quorvane-desktop_values quorvane_app)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME context_dump_prints_the_authority
  COMMAND bash -c "set -o pipefail; \"$1\" | \"$2\" \"$3\""
          context-dump $<TARGET_FILE:context-dump> ${Python3_EXECUTABLE}
          ${CMAKE_CURRENT_SOURCE_DIR}/grants/check_context_dump.py)
set_tests_properties(context_dump_prints_the_authority PROPERTIES TIMEOUT 60)
