# Start-up benchmarks, the program against a bare GTK+WebKitGTK floor serving
# the same bytes through a custom scheme, both timed by bench/startup_bench.py:
#   spine-startup        exec to the first finished load (a flavour serving
#                        bench/fixture, a static page)
#   spine-cloud-request  exec to the first request at a loopback cloud origin
#                        (the end-to-end flavour, whose start page leaves for it)
# and the memory of both while the start page waits and after it has left:
#   spine-memory         bench/memory_bench.py
set(SPINE_BENCH_DIR ${CMAKE_CURRENT_BINARY_DIR}/spine)

quorvane_add_flavour(quorvane-desktop-bench
  CLOUD_ORIGIN "${QUORVANE_CLOUD_ORIGIN}"
  DIST_DIR "${CMAKE_SOURCE_DIR}/bench/fixture"
  DEV_SERVER_URL "${QUORVANE_DEV_SERVER_URL}")

# The flavours and the load probe module come from the tests.
if(NOT TARGET spine_load_probe OR NOT TARGET quorvane-e2e-cloud)
  message(FATAL_ERROR "the start-up benchmarks need the tests built (-DQUORVANE_TESTS=ON)")
endif()
set(SPINE_CLOUD_ORIGIN "http://127.0.0.1:${QUORVANE_E2E_CLOUD_PORT}")

# A floor program serving `page` with the cloud origin written in, as the
# program's asset set has it: bench/floor_webview.cpp over its own floor_page.h.
function(spine_floor target page)
  set(dir ${SPINE_BENCH_DIR}/pages/${target})
  file(READ ${page} text)
  string(REPLACE "@QUORVANE_CLOUD_ORIGIN@" "${SPINE_CLOUD_ORIGIN}" text "${text}")
  string(HEX "${text}" hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(CONFIGURE OUTPUT ${dir}/floor_page.h @ONLY CONTENT
    "#pragma once\nnamespace floor_page {\ninline constexpr unsigned char kBytes[] = {${bytes}};\n}\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
  add_executable(${target} ${CMAKE_SOURCE_DIR}/bench/floor_webview.cpp)
  target_include_directories(${target} PRIVATE ${dir} ${CMAKE_SOURCE_DIR}/trellis/src)
  target_link_libraries(${target} PRIVATE PkgConfig::WEBKIT)
  # Only the scripts sit where scripts/bench runs every executable.
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SPINE_BENCH_DIR})
endfunction()
spine_floor(spine_floor_webview ${CMAKE_SOURCE_DIR}/bench/fixture/index.html)
spine_floor(spine_floor_start_page ${CMAKE_SOURCE_DIR}/dist/index.html)
set_target_properties(quorvane-desktop-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SPINE_BENCH_DIR})

# scripts/bench runs each of these with no arguments.
function(spine_script name command)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}
    CONTENT "#!/bin/sh\nexec /usr/bin/python3 ${command} \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
set(startup ${CMAKE_SOURCE_DIR}/bench/startup_bench.py)
spine_script(spine-startup
  "${startup} load $<TARGET_FILE:quorvane-desktop-bench> $<TARGET_FILE:spine_floor_webview> $<TARGET_FILE:spine_load_probe>")
spine_script(spine-cloud-request
  "${startup} request $<TARGET_FILE:quorvane-e2e-cloud> $<TARGET_FILE:spine_floor_start_page> ${QUORVANE_E2E_CLOUD_PORT}")
spine_script(spine-memory
  "${CMAKE_SOURCE_DIR}/bench/memory_bench.py $<TARGET_FILE:quorvane-e2e-cloud> $<TARGET_FILE:spine_floor_start_page> ${QUORVANE_E2E_CLOUD_PORT}")
