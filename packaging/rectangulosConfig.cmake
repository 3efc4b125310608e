# The CMake package of Detección de rectángulos' frame analysis: the imported target
# rectangulos::analysis (librectangulos and rectangulos/analysis.h). Debian's per-module
# OpenCV -dev packages ship no CMake package, so OpenCV's core is found by the module
# installed beside this file, which defines OpenCV::core.
set(_rectangulos_module_path "${CMAKE_MODULE_PATH}")
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
find_package(OpenCVModules QUIET COMPONENTS core)
set(CMAKE_MODULE_PATH "${_rectangulos_module_path}")
unset(_rectangulos_module_path)
if(NOT OpenCVModules_FOUND)
  set(rectangulos_FOUND FALSE)
  set(rectangulos_NOT_FOUND_MESSAGE "OpenCV's core was not found (Debian: libopencv-core-dev)")
  return()
endif()
include("${CMAKE_CURRENT_LIST_DIR}/rectangulosTargets.cmake")
