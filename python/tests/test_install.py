# The package installed with pip (offline, no build isolation, Debian's setuptools) into a
# scratch folder, and imported from there by a fresh interpreter.
import glob
import os
import pathlib
import shutil
import subprocess

import pytest

from conftest import SAMPLE, SOURCE

PIP_PYTHON = "/usr/bin/python3"  # Debian's, with its setuptools and pip
PACKAGING = ("pyproject.toml", "setup.py", "README.pypkg.md")


def copy_of_the_package(tmp_path):
    """python/ as pip sees it, copied, so that the build leaves the source tree untouched."""
    folder = tmp_path / "python"
    folder.mkdir()
    for name in PACKAGING:
        shutil.copy(SOURCE / "python" / name, folder / name)
    shutil.copytree(SOURCE / "python" / "quarn", folder / "quarn",
                    ignore=shutil.ignore_patterns("__pycache__"))
    return folder


def pip_install(package, where, env):
    env = dict(env, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1", PYTHONPATH="")
    done = subprocess.run([PIP_PYTHON, "-m", "pip", "install", "--no-build-isolation",
                           "--no-deps", "--no-index", *where, str(package)],
                          capture_output=True, text=True, env=env, timeout=600)
    assert done.returncode == 0, done.stdout + done.stderr


def import_from(folder, tmp_path):
    script = ("import inspect, sys, quarn\n"
              "print(quarn.__file__)\n"
              "print(inspect.signature(quarn.run))\n"
              "r = quarn.run(quarn.read_parameters(sys.argv[1]).replace(step_count=47))\n"
              "print(len(r), r.to_pandas(start='2015-01-01').index[-1])\n")
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = str(folder)
    done = subprocess.run([PIP_PYTHON, "-c", script, str(SAMPLE / "par.inf")], cwd=tmp_path,
                          capture_output=True, text=True, env=env, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()


def check_installed(folder, tmp_path):
    package = pathlib.Path(folder) / "quarn"
    for name in ("__init__.py", "results.py", "calibration.py", "py.typed", "_quarn.pyi"):
        assert (package / name).is_file(), name
    assert len(list(package.glob("_quarn*.so"))) == 1
    lines = import_from(folder, tmp_path)
    assert lines[0] == str(package / "__init__.py")
    assert lines[1].startswith("(parameters: 'quarn.Parameters', forcing")
    assert lines[2] == "48 2015-01-01 23:30:00"


@pytest.mark.skipif(not os.path.exists(PIP_PYTHON), reason="needs Debian's python3")
def test_pip_builds_the_module_with_cmake_into_a_prefix(tmp_path):
    """No build given: setup.py configures and builds the _quarn target alone."""
    package = copy_of_the_package(tmp_path)
    env = dict(os.environ, QUARN_SOURCE_DIR=str(SOURCE), QUARN_BUILD_JOBS="2")
    env.pop("QUARN_BUILD_DIR", None)
    pip_install(package, ["--prefix", str(tmp_path / "prefix")], env)
    found = glob.glob(str(tmp_path / "prefix" / "**" / "quarn" / "__init__.py"), recursive=True)
    assert len(found) == 1
    check_installed(pathlib.Path(found[0]).parents[1], tmp_path)


@pytest.mark.skipif(not os.path.exists(PIP_PYTHON), reason="needs Debian's python3")
@pytest.mark.skipif("QUARN_BUILD_DIR" not in os.environ, reason="needs the project's build")
def test_pip_takes_the_module_of_an_existing_build(tmp_path):
    package = copy_of_the_package(tmp_path)
    env = dict(os.environ, QUARN_BUILD_DIR=os.path.abspath(os.environ["QUARN_BUILD_DIR"]))
    pip_install(package, ["--target", str(tmp_path / "target")], env)
    check_installed(tmp_path / "target", tmp_path)
