# Bridge round trips per second against a bare WebKitGTK floor program.
pkg_check_modules(BENCH_WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0)
add_executable(bridge_floor ${CMAKE_CURRENT_SOURCE_DIR}/bridge/bridge_floor.cpp)
target_link_libraries(bridge_floor PRIVATE PkgConfig::BENCH_WEBKIT nlohmann_json::nlohmann_json)

# scripts/bench runs every executable in this folder: the driver is one.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/bridge/bridge_roundtrips.sh.in ${CMAKE_CURRENT_BINARY_DIR}/bridge_roundtrips
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
