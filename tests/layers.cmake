# The layer boundaries are held by the build. Each case compiles one include
# with exactly the include directories a target builds with: a header the
# target must not see is not found, one it builds on is.

# include_case(<target> refuses|admits <header>)
function(include_case target verdict header)
  string(MAKE_C_IDENTIFIER "${header}" file_name)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/include-cases/${target}/${file_name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  set(name layers.${target}.${verdict}.${header})
  add_test(NAME ${name}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
            "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>" ${source}
    COMMAND_EXPAND_LISTS)
  if(verdict STREQUAL "refuses")
    string(REPLACE "." "\\." pattern "${header}: No such file or directory")
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}")
  endif()
endfunction()

# The program: the shell's public headers and nothing of its layers.
include_case(quorvane_app admits trellis/builder.h)
foreach(header core/gobject_ptr.h modules/command_module.h shell/app_manager.h gtk/image_decoding.h
               trellis/src/core/gobject_ptr.h)
  include_case(quorvane_app refuses ${header})
endforeach()

# Each layer: its own headers and those of the layers it builds on.
include_case(trellis_core admits core/page_call.h)
include_case(trellis_core refuses modules/args.h)
include_case(trellis_core refuses shell/asset_origin.h)
include_case(trellis_core refuses gtk/gtk_window.h)
include_case(trellis_modules admits core/message_bridge.h)
include_case(trellis_modules refuses shell/backend.h)
include_case(trellis_modules refuses gtk/bridge_gtk.h)
include_case(trellis_shell admits modules/core_modules.h)
include_case(trellis_shell refuses gtk/gtk_platform.h)
include_case(trellis_gtk admits shell/asset_origin.h)
include_case(trellis_gtk refuses modules/command_module.h)

# What no include path can stop: an include that climbs out of its folder
# with "../", and the rules above written down for every file of the tree.
add_test(NAME layers.include_rules
  COMMAND ${SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_includes.py ${CMAKE_SOURCE_DIR})
add_test(NAME layers.include_rules_check
  COMMAND ${SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_includes_test.py)
