# Each target offers the headers of its own folder alone, included by their path from the top of
# the source tree ("folder/name.h", "folder/sub/name.h"): the include path is a folder of the
# build tree holding that path as a single link to the source folder. A file that includes a
# header of a folder whose targets it does not link fails to compile, so the build, not habit,
# keeps includes down the layers (scripts/check-layers.py says which way they may run). A folder's
# link holds its sub-folders too. A third argument names another source folder to offer instead:
# for a target that uses only header-only code of a folder not built with it, or one whose
# headers are included through its parent folder's link (video/camera).
function(expose_folder_headers target scope)
  set(source ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 2)
    set(source ${ARGV2})
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source})
  string(REPLACE "/" "-" name ${folder})
  set(root ${PROJECT_BINARY_DIR}/folder-headers/${name})
  if(NOT EXISTS ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()
