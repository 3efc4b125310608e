# The CMake package of Detección de rectángulos' frame analysis: the imported target
# rectangulos::analysis (librectangulos and rectangulos/analysis.h). Debian's per-module
# OpenCV -dev packages ship no CMake package, so OpenCV's core is found by the module
# installed beside this file, which defines OpenCV::core.
include(CMakeFindDependencyMacro)
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
find_dependency(OpenCVModules COMPONENTS core)
list(POP_FRONT CMAKE_MODULE_PATH)
include("${CMAKE_CURRENT_LIST_DIR}/rectangulosTargets.cmake")
