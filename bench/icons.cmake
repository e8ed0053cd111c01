# Decoding the default window icon, which lies on the start-up path.
add_executable(bench_window_icon ${CMAKE_CURRENT_SOURCE_DIR}/window_icon_bench.cpp)
target_link_libraries(bench_window_icon PRIVATE quorvane_app trellis_internals benchmark::benchmark_main)
