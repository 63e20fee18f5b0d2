# Paths of the package tests: the source tree's sample and fixtures, the build's run folder.
import os
import pathlib

import pytest

SOURCE = pathlib.Path(os.environ.get("QUARN_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
RUN_DIR = pathlib.Path(os.environ.get("QUARN_RUN_DIR", SOURCE / "build" / "run")).resolve()
SAMPLE = SOURCE / "sample"
DATA = SOURCE / "tests" / "data"
EXAMPLES = SOURCE / "python" / "examples"


@pytest.fixture
def sample():
    return SAMPLE


@pytest.fixture
def data():
    return DATA
