"""Builds the compiled module quarn._quarn with the project's CMake build.

The module comes from, in this order:
  QUARN_BUILD_DIR   an existing CMake build folder of the project: its module and type
                    stubs are brought up to date there (cmake --build DIR --target
                    quarn_python_stubs, which builds _quarn first) and copied;
  otherwise         a Release build of the module and its stubs alone in setuptools' build_temp
                    folder, configured from the source tree above this folder (or
                    QUARN_SOURCE_DIR) without the front end, tests and benchmarks.
QUARN_BUILD_JOBS sets the parallel jobs (default 4). Nothing is downloaded.
"""

import glob
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        jobs = os.environ.get("QUARN_BUILD_JOBS", "4")
        build_dir = os.environ.get("QUARN_BUILD_DIR")
        if build_dir:
            build_dir = os.path.abspath(build_dir)
        else:
            source = os.path.abspath(os.environ.get("QUARN_SOURCE_DIR", os.path.dirname(HERE)))
            if not os.path.isfile(os.path.join(source, "CMakeLists.txt")):
                raise RuntimeError(f"quarn: no CMakeLists.txt in {source}; set QUARN_SOURCE_DIR "
                                   f"to the source tree or QUARN_BUILD_DIR to a build of it")
            build_dir = os.path.abspath(os.path.join(self.build_temp, "cmake"))
            os.makedirs(build_dir, exist_ok=True)
            subprocess.run(["cmake", "-S", source, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                            "-DQUARN_BUILD_GUI=OFF", "-DQUARN_BUILD_TESTS=OFF",
                            "-DQUARN_BUILD_BENCH=OFF", "-DQUARN_BUILD_PYTHON=ON",
                            f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", build_dir, "--target", "quarn_python_stubs",
                        "-j", jobs], check=True)
        built = glob.glob(os.path.join(build_dir, "python", "quarn", "_quarn*.so"))
        if len(built) != 1:
            raise RuntimeError(f"quarn: expected one _quarn module in {build_dir}/python/quarn, "
                               f"found {built}")
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built[0], target)
        # The stubs the build wrote from the module, beside it in the package.
        shutil.copyfile(os.path.join(build_dir, "python", "quarn", "_quarn.pyi"),
                        os.path.join(os.path.dirname(target), "_quarn.pyi"))


setup(ext_modules=[Extension("quarn._quarn", sources=[])], cmdclass={"build_ext": CMakeBuild})
