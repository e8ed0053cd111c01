# Context building (time, allocations) and grant lookup against a bare map find.
add_executable(grants_bench ${CMAKE_CURRENT_SOURCE_DIR}/grants_bench.cpp)
target_link_libraries(grants_bench PRIVATE quorvane-desktop_values quorvane_app benchmark::benchmark)
# The binary replaces operator new/delete with malloc/free to count
# allocations; GCC takes the pairing inside inlined std code for a mismatch.
target_compile_options(grants_bench PRIVATE -Wno-mismatched-new-delete)
