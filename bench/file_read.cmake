# read_file of 1, 16 and 64 MiB from a page of the program's own origin: the
# time to the page and the peak memory of the UI and web processes
# (bench/file_read/file_read_bench.py). The page reports to the cloud origin's
# loopback port, which the benchmarks take in turn.
quorvane_add_flavour(quorvane-file-read-bench
  CLOUD_ORIGIN "http://127.0.0.1:${QUORVANE_E2E_CLOUD_PORT}"
  DIST_DIR "${CMAKE_SOURCE_DIR}/bench/file_read/page"
  DEV_SERVER_URL "${QUORVANE_DEV_SERVER_URL}")
set_target_properties(quorvane-file-read-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/file_read)

# scripts/bench runs every executable in this folder with no arguments.
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/file-read
  CONTENT "#!/bin/sh\nexec /usr/bin/python3 ${CMAKE_SOURCE_DIR}/bench/file_read/file_read_bench.py \
$<TARGET_FILE:quorvane-file-read-bench> ${QUORVANE_E2E_CLOUD_PORT} \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
