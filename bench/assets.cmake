# Asset get + policy completion per request against a bare Brotli decode.
add_executable(assets_bench ${CMAKE_CURRENT_LIST_DIR}/assets_bench.cpp)
target_include_directories(assets_bench PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(assets_bench PRIVATE quorvane-desktop_values quorvane_app trellis_internals benchmark::benchmark)
