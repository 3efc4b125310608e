"""Builds the extension module of the package rectangulos with the project's CMake build, for
the Python running this (pyproject.toml says how to install it). Only the module is built: the
analysis and the module, without the panel or the tests."""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(rectangulos VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures the project for this Python and builds the module's target."""

    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DRECTANGULOS_PANEL=OFF", "-DRECTANGULOS_TESTS=OFF",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        try:
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:  # CMake looks for Debian's pybind11-dev itself
            pass
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "python_module",
                        "--parallel", str(os.cpu_count() or 1)], check=True)
        built = Path(self.get_ext_fullpath(ext.name))
        built.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(build / "python" / "rectangulos" / built.name, built)


# build-pip, not setuptools' build, the folder the README has CMake build in.
setup(version=project_version(),
      ext_modules=[Extension("rectangulos._rectangulos", sources=[])],
      cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": "build-pip"}})
