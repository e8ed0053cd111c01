# Large page calls, refused and admitted: the UI process's resident memory
# before, at its peak and after the answers (bench/large_call/large_call_bench.py,
# on the bridge harness).
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/large-call
  CONTENT "#!/bin/sh\nexec /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/large_call/large_call_bench.py \
${CMAKE_BINARY_DIR} \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
