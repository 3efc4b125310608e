# The Debian packages, one per installation component, split as Debian splits such software so
# that a host installs only what it runs: the panel (Qt, highgui), the command (neither Qt nor
# highgui), the shared library, its development files and the Python module. Each carries the
# machine-readable copyright file and the Debian changelog under /usr/share/doc.
set(RECTANGULOS_DEBIAN_MAINTAINER
  "Seed 1138c2ad maintainers <maintainers@users.noreply.c-seed-1138c2ad.example>")
set(RECTANGULOS_DEBIAN_REVISION 1)
set(RECTANGULOS_DEBIAN_VERSION ${PROJECT_VERSION}-${RECTANGULOS_DEBIAN_REVISION})

# Component, package name and Debian section.
set(debian_packages
  panel|rectangulos|graphics
  cli|rectangulos-cli|graphics
  lib|librectangulos${PROJECT_VERSION_MAJOR}|libs
  dev|librectangulos-dev|libdevel
  python|python3-rectangulos|python)
if(NOT RECTANGULOS_PANEL)
  list(REMOVE_AT debian_packages 0)
endif()
if(NOT RECTANGULOS_PYTHON)
  list(REMOVE_AT debian_packages -1)
endif()

# dpkg wants the changelog compressed without a time stamp (gzip -n), so that builds repeat.
configure_file(debian/changelog.in changelog.Debian @ONLY)
execute_process(
  COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
  OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
# Every override says why, in the installed file itself.
set(more_overrides_cli "# The camera module calls no C library function itself, only OpenCV's \
and the C++ runtime's,
# which bring the C library along, so the linker names no libc in it.
rectangulos-cli: library-not-linked-against-libc \
[usr/${CMAKE_INSTALL_LIBDIR}/rectangulos/librectangulos-camera.so]")
set(CPACK_COMPONENTS_ALL)
foreach(entry IN LISTS debian_packages)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 component)
  list(GET fields 1 package)
  list(GET fields 2 section)
  string(TOUPPER ${component} upper)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${section})
  install(FILES debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  set(more_overrides "${more_overrides_${component}}")
  configure_file(debian/lintian-overrides.in lintian-overrides/${package} @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lintian-overrides/${package}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_CONTACT "${RECTANGULOS_DEBIAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${RECTANGULOS_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PANEL_DESCRIPTION
  "detección de rectángulos y líneas rectas en vídeo: panel
Busca rectángulos y líneas rectas en las imágenes de una cámara o de un vídeo
mientras se reproduce: un panel de control con ventanas de imagen que muestran
la entrada, el resultado y los bordes. Trae un vídeo de muestra.")
# Found by no library lookup: Qt's Spanish button texts, and the panel's fallback font.
set(CPACK_DEBIAN_PANEL_PACKAGE_DEPENDS "qttranslations5-l10n, fonts-dejavu-core")

set(CPACK_DEBIAN_CLI_DESCRIPTION
  "detección de rectángulos y líneas rectas en vídeo: orden sin pantalla
La orden rectangulos-cli busca rectángulos y líneas rectas en vídeos
enteros o en una cámara sin pantalla, y escribe lo que encuentra como
líneas JSON y, si se le pide, como vídeos. Para servidores y lotes: no
depende de Qt.")

set(CPACK_DEBIAN_LIB_DESCRIPTION
  "detección de rectángulos y líneas rectas en vídeo: biblioteca
El análisis de Detección de rectángulos como biblioteca compartida de C++
(librectangulos): una llamada que busca cuadriláteros o líneas rectas en una
imagen de OpenCV.")
# ldconfig runs once through dpkg's trigger, not from scripts of the package's own.
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/debian/drop_ldconfig_scripts.cmake)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# Programs built against a version work with every later one of the same soname.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_DEV_DESCRIPTION
  "detección de rectángulos y líneas rectas en vídeo: archivos de desarrollo
La cabecera de C++, el archivo de pkg-config y el paquete de CMake
(rectangulos::analysis) para compilar programas con librectangulos.")
# Programs built on the library need OpenCV's core headers and library; its pkg-config file's
# private flags, imgproc's (libopencv-dev would bring every OpenCV module, Qt and GTK).
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "librectangulos${PROJECT_VERSION_MAJOR} (= ${RECTANGULOS_DEBIAN_VERSION}), \
libopencv-core-dev, libopencv-imgproc-dev")

if(RECTANGULOS_PYTHON)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "detección de rectángulos y líneas rectas en vídeo: módulo de Python 3
El módulo rectangulos busca cuadriláteros y líneas rectas en imágenes de NumPy,
con el mismo análisis que la orden rectangulos-cli.")
  # The module is built for one Python version, and its arrays are NumPy's.
  set(python_version ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR})
  math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
  set(python_next ${Python3_VERSION_MAJOR}.${python_next_minor})
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${python_version}), python3 (<< ${python_next}), python3-numpy")
endif()
include(CPack)
