# quorvane_add_flavour(<target> CLOUD_ORIGIN <origin> DIST_DIR <dir> DEV_SERVER_URL <url>)
#
# Builds one executable of the program with its own build values and embedded
# asset set. Also makes the object library <target>_values, which tests link
# when they need a flavour's values without its entry point.
function(quorvane_add_flavour target)
  cmake_parse_arguments(F "" "CLOUD_ORIGIN;DIST_DIR;DEV_SERVER_URL" "" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/flavours/${target})
  set(QUORVANE_FLAVOUR_CLOUD_ORIGIN "${F_CLOUD_ORIGIN}")
  set(QUORVANE_FLAVOUR_DEV_SERVER_URL "${F_DEV_SERVER_URL}")
  configure_file(${CMAKE_SOURCE_DIR}/src/build_values.cpp.in ${out}/build_values.cpp @ONLY)

  quorvane_embed_assets(${target} "${F_DIST_DIR}" "${F_CLOUD_ORIGIN}" ${out} assets_source)

  add_library(${target}_values OBJECT ${out}/build_values.cpp ${assets_source})
  target_link_libraries(${target}_values PUBLIC quorvane_app)

  add_executable(${target} ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/src/allocation_failure.cpp)
  target_link_libraries(${target} PRIVATE ${target}_values quorvane_app)
endfunction()

# Compiles the flavour's front-end folder into C++ tables (tools/embed-assets),
# with the flavour's cloud origin written into the pages as built. Runs again
# when a file of the folder changes, or a file is added or removed.
function(quorvane_embed_assets target dist_dir cloud_origin out result_var)
  file(GLOB_RECURSE dist_files CONFIGURE_DEPENDS ${dist_dir}/*)
  set(source ${out}/embedded_assets.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND embed-assets --dist ${dist_dir} --out ${source} --gperf ${GPERF_EXECUTABLE}
            --set QUORVANE_CLOUD_ORIGIN=${cloud_origin}
    DEPENDS embed-assets ${dist_files}
    COMMENT "Embedding ${dist_dir} into ${target}"
    VERBATIM)
  set(${result_var} ${source} PARENT_SCOPE)
endfunction()
