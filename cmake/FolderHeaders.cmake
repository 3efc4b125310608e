# Each target offers the headers of its own folder alone, included as "folder/name.h": the
# include path is a folder of the build tree holding a single link, named like the source
# folder and pointing at it. A file that includes a header of a folder whose targets it does not
# link fails to compile, so the build, not habit, keeps includes down the layers
# (scripts/check-layers.py says which way they may run). A third argument names another source
# folder, for a target that uses only header-only code of a folder not built with it.
function(expose_folder_headers target scope)
  set(source ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 2)
    set(source ${ARGV2})
  endif()
  get_filename_component(folder ${source} NAME)
  set(root ${PROJECT_BINARY_DIR}/folder-headers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()
