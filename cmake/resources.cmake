# The artwork's build products: the Windows resources of the executable,
# compiled to a .res file that a test reads back, and the 32-pixel icon image
# embedded into the program as its default window icon.

find_program(QUORVANE_WINDRES x86_64-w64-mingw32-windres REQUIRED)
set(QUORVANE_RES_FILE ${CMAKE_BINARY_DIR}/resources/app.res)
add_custom_command(OUTPUT ${QUORVANE_RES_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND ${QUORVANE_WINDRES} --preprocessor=cpp --input-format=rc --output-format=res
          --input=manifest/app.rc --output=${QUORVANE_RES_FILE}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/manifest/app.rc ${CMAKE_SOURCE_DIR}/manifest/app.manifest
          ${CMAKE_SOURCE_DIR}/icons/icon.ico
  COMMENT "Compiling the Windows resources"
  VERBATIM)
add_custom_target(quorvane_resources ALL DEPENDS ${QUORVANE_RES_FILE})

set(icon_image_source ${CMAKE_BINARY_DIR}/generated/window_icon_image.cpp)
add_custom_command(OUTPUT ${icon_image_source}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/icons/32x32.png -DOUTPUT=${icon_image_source}
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_icon_image.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/icons/32x32.png ${CMAKE_SOURCE_DIR}/cmake/embed_icon_image.cmake
  COMMENT "Embedding the window icon image"
  VERBATIM)
target_sources(quorvane_app PRIVATE ${icon_image_source})
