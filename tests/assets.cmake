# Start page, asset set and security policy: unit-test inputs, the browser
# tests of the start page and the desktop end-to-end tests of the navigation.
target_link_libraries(unit_tests PRIVATE embed_assets_lib)
target_compile_definitions(unit_tests PRIVATE
  EMBED_ASSETS_TOOL="$<TARGET_FILE:embed-assets>" GPERF_EXECUTABLE="${GPERF_EXECUTABLE}")
add_dependencies(unit_tests embed-assets)
