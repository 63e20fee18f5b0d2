# The examples of the user's guide chapter on scripting, run as a user runs them.
import os
import subprocess
import sys

import pytest

from conftest import EXAMPLES, RUN_DIR, SAMPLE

import quarn


def run_example(name, *args, cwd):
    done = subprocess.run([sys.executable, str(EXAMPLES / name), *map(str, args)], cwd=cwd,
                          capture_output=True, text=True, env=dict(os.environ), check=False)
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()


def test_sample_year_writes_the_files_of_the_model_program(tmp_path):
    lines = run_example("sample_year.py", SAMPLE, tmp_path / "out", cwd=tmp_path)
    assert lines[0] == "steps: 17520"
    assert lines[1].startswith("warmest surface: ")
    assert any(line.startswith("ice from line") for line in lines)
    expected = quarn.run(quarn.read_parameters(SAMPLE / "par.inf"),
                         quarn.read_forcing(SAMPLE / "forcing_typeB.txt", "B"))
    expected.write(tmp_path)
    for name in ("Temperature.txt", "Depth.txt", "Flux.txt"):
        assert (tmp_path / "out" / name).read_bytes() == (tmp_path / name).read_bytes()


def test_fetch_sweep_prints_one_line_per_fetch(tmp_path):
    lines = run_example("fetch_sweep.py", SAMPLE, cwd=tmp_path)
    assert [line.split("m:")[0].split()[-1] for line in lines] == ["500", "1000", "2000",
                                                                    "5000", "10000"]


def test_parallel_lakes_match_single_runs(tmp_path):
    lines = run_example("parallel_lakes.py", SAMPLE, cwd=tmp_path)
    base = quarn.read_parameters(SAMPLE / "par.inf")
    forcing = quarn.read_forcing(SAMPLE / "forcing_typeB.txt", "B")
    depth_5 = quarn.run_summary(base.replace(lake_depth=5, initial_ml_depth=2.5), forcing)
    assert lines[0] == "depth   5 m: thickest ice %.3f m" % depth_5.max_ice_thickness_m
    assert len(lines) == 8


def test_bad_record_names_the_record(tmp_path):
    lines = run_example("bad_record.py", SAMPLE, cwd=tmp_path)
    assert lines[0] == 'broken.txt:101: wind speed: expected a number, found "inf"'
    assert lines[1] == "line: 101 - quantity: wind speed - steps done: 100"
    assert lines[2].startswith("surface temperature of the last step done: ")


@pytest.mark.parametrize("name", sorted(p.name for p in EXAMPLES.glob("*.py")))
def test_the_guide_shows_each_example_as_it_is(name):
    guide = (EXAMPLES.parents[1] / "read.me.txt").read_text()
    shown = "".join("    " + line if line.strip() else "\n"
                    for line in (EXAMPLES / name).read_text().splitlines(True))
    assert shown in guide
    assert "python/examples/" + name in guide


def test_dates_and_netcdf_match_the_run_in_memory(tmp_path):
    lines = run_example("dates_and_netcdf.py", SAMPLE, tmp_path / "sample.nc", cwd=tmp_path)
    results = quarn.run(quarn.read_parameters(SAMPLE / "par.inf"))
    frame = results.to_pandas(start="2015-01-01", depths=[10])
    surface = frame["surface_temp"]
    assert lines[0] == "warmest surface: %.2f C on %s" % (surface.max(), surface.idxmax().date())
    assert lines[2] == "NetCDF: {'time': 17520, 'depth': 7} from 2015-01-01T00:00"
    july = frame.loc["2015-07", "temp_10"].mean()
    assert lines[3] == "July mean at 10 m: %.2f C" % july
    periods = results.periods(start="2015-01-01")
    assert len(lines) == 4 + len(periods)
    assert lines[-1].startswith("stratified from 2015-06-")
