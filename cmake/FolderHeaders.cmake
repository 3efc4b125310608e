# Each target offers the headers of its own folder alone, included as "folder/name.h": the
# include path is a folder of the build tree holding a single link, named like the source
# folder and pointing at it. A file that includes a header of a folder whose targets it does not
# link fails to compile, so the build, not habit, keeps includes down the layers
# (scripts/check-layers.py says which way they may run).
function(expose_folder_headers target scope)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/folder-headers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()
