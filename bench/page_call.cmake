# Reading page calls: time and memory of what the bridge reads before it
# decides a call, and of the whole read of an admitted one.
add_executable(page_call_bench ${CMAKE_CURRENT_SOURCE_DIR}/page_call_bench.cpp)
target_link_libraries(page_call_bench PRIVATE trellis_internals benchmark::benchmark)
# The binary replaces operator new/delete with malloc/free to count
# allocations; GCC takes the pairing inside inlined std code for a mismatch.
target_compile_options(page_call_bench PRIVATE -Wno-mismatched-new-delete)
