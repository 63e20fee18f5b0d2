"""Builds the compiled module quarn._quarn with the project's CMake (the source tree is this
folder's parent) and puts it into the package; the rest is in pyproject.toml.

QUARN_CMAKE_BUILD_DIR, when set, names a CMake build folder to build the module in (one
already configured, for example the project's build/); otherwise a folder of its own under
setuptools' build folder is configured with the front end and the tests left out.
"""
import os
import pathlib
import re
import shutil
import subprocess

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    match = re.search(r"project\(Quarn[^)]*VERSION\s+([0-9.]+)", text)
    return match.group(1) if match else "0"


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.environ.get("QUARN_CMAKE_BUILD_DIR")
        if build:
            build = pathlib.Path(build).resolve()
        else:
            build = pathlib.Path(self.build_temp).resolve() / "cmake"
            build.mkdir(parents=True, exist_ok=True)
            subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build),
                            "-DCMAKE_BUILD_TYPE=Release", "-DQUARN_BUILD_GUI=OFF",
                            "-DQUARN_BUILD_TESTS=OFF", "-DQUARN_BUILD_PYTHON=ON"],
                           check=True)
        jobs = os.environ.get("QUARN_BUILD_JOBS", "6")
        subprocess.run(["cmake", "--build", str(build), "--target", "_quarn", "-j", jobs],
                       check=True)
        built = sorted((build / "python" / "quarn").glob("_quarn*.so"))
        if not built:
            raise RuntimeError(f"no _quarn module in {build / 'python' / 'quarn'}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


# QUARN_SETUP_BUILD_BASE, when set, keeps setuptools' own build and egg-info folders there
# instead of beside this file (the package test installs without writing into the sources).
options = {}
if os.environ.get("QUARN_SETUP_BUILD_BASE"):
    base = pathlib.Path(os.environ["QUARN_SETUP_BUILD_BASE"]).resolve()
    base.mkdir(parents=True, exist_ok=True)
    options = {"build": {"build_base": str(base)}, "egg_info": {"egg_base": str(base)}}

setup(
    version=project_version(),
    options=options,
    ext_modules=[Extension("quarn._quarn", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
