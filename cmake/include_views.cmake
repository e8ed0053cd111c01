# include_view(<folder> <view-var>)
#
# A source folder reached by its own name alone: <view>/<name> links to the
# folder, so a target given <view> as an include directory writes
# #include "<name>/x.h" and sees nothing beside that folder. Each layer of the
# shell, and the program's manifest, is reached this way, so that a target
# sees exactly the folders it names and no others.
function(include_view folder view_var)
  get_filename_component(name ${folder} NAME)
  set(view ${CMAKE_BINARY_DIR}/include-views/${name})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${folder} ${view}/${name} SYMBOLIC)
  set(${view_var} ${view} PARENT_SCOPE)
endfunction()
