# Finds the OpenCV modules named as COMPONENTS from Debian's per-module -dev packages, which
# ship headers and libraries but no CMake package, and defines OpenCV::<module> targets.
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
set(OpenCV_MODULES ${OpenCVModules_FIND_COMPONENTS})
set(_opencv_libraries)
foreach(module IN LISTS OpenCV_MODULES)
  find_library(OpenCV_${module}_LIBRARY opencv_${module})
  list(APPEND _opencv_libraries OpenCV_${module}_LIBRARY)
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCVModules REQUIRED_VARS OpenCV_INCLUDE_DIR ${_opencv_libraries})

foreach(module IN LISTS OpenCV_MODULES)
  if(NOT TARGET OpenCV::${module})
    add_library(OpenCV::${module} UNKNOWN IMPORTED)
    set_target_properties(OpenCV::${module} PROPERTIES
      IMPORTED_LOCATION "${OpenCV_${module}_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${OpenCV_INCLUDE_DIR}")
  endif()
endforeach()
