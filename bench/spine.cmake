# Start-up benchmark: exec to first finished load, the program (a flavour that
# serves bench/fixture) against a bare GTK+WebKitGTK floor serving the same
# bytes. Run through the generated script bench/spine-startup.
set(SPINE_BENCH_DIR ${CMAKE_CURRENT_BINARY_DIR}/spine)

quorvane_add_flavour(quorvane-desktop-bench
  CLOUD_ORIGIN "${QUORVANE_CLOUD_ORIGIN}"
  DIST_DIR "${CMAKE_SOURCE_DIR}/bench/fixture"
  DEV_SERVER_URL "${QUORVANE_DEV_SERVER_URL}")

# The fixture page as a constant array for the floor.
file(READ ${CMAKE_SOURCE_DIR}/bench/fixture/index.html SPINE_PAGE_HEX HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," SPINE_PAGE_BYTES "${SPINE_PAGE_HEX}")
file(WRITE ${SPINE_BENCH_DIR}/floor_page.h
  "#pragma once\nnamespace floor_page {\ninline constexpr unsigned char kBytes[] = {${SPINE_PAGE_BYTES}};\n}\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/fixture/index.html)

add_executable(spine_floor_webview ${CMAKE_SOURCE_DIR}/bench/floor_webview.cpp)
target_include_directories(spine_floor_webview PRIVATE ${SPINE_BENCH_DIR} ${CMAKE_SOURCE_DIR}/trellis/src)
target_link_libraries(spine_floor_webview PRIVATE PkgConfig::WEBKIT)

# The load probe module comes from tests/spine.cmake.
if(NOT TARGET spine_load_probe)
  message(FATAL_ERROR "the start-up benchmark needs the tests built (-DQUORVANE_TESTS=ON)")
endif()

# Only the script sits where scripts/bench runs every executable.
set_target_properties(quorvane-desktop-bench spine_floor_webview PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${SPINE_BENCH_DIR})
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/spine-startup
  CONTENT "#!/bin/sh\nexec /usr/bin/python3 ${CMAKE_SOURCE_DIR}/bench/startup_bench.py $<TARGET_FILE:quorvane-desktop-bench> $<TARGET_FILE:spine_floor_webview> $<TARGET_FILE:spine_load_probe> \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
