"""The quarn command on the Mendota example: the guide's commands from the met CSV to a NetCDF
opened in xarray with dates, the CSV beside it, conversions, and its messages."""
import os
import pathlib
import shutil
import subprocess

import numpy as np
import pandas as pd
import pytest
import xarray as xr

SOURCE = pathlib.Path(os.environ["QUARN_SOURCE_DIR"])
RUN_DIR = pathlib.Path(os.environ["QUARN_RUN_DIR"])
QUARN = RUN_DIR / "quarn"
EXAMPLE = SOURCE / "examples" / "mendota"


def quarn(*args, cwd, check=True):
    return subprocess.run([str(QUARN), *map(str, args)], cwd=cwd, capture_output=True,
                          text=True, check=check, stdin=subprocess.DEVNULL)


@pytest.fixture
def mendota(tmp_path):
    """The guide's step 1: a copy of the example folder."""
    folder = tmp_path / "mendota"
    shutil.copytree(EXAMPLE, folder)
    shutil.rmtree(folder / "out", ignore_errors=True)
    return folder


def test_the_guides_commands_give_a_netcdf_with_dates(mendota):
    # quarn run lake.yaml, then the NetCDF in xarray (the guide's chapter).
    out = quarn("run", "lake.yaml", cwd=mendota).stdout
    assert "8754 steps, 2015-01-01T00:00:00-06:00 to 2015-12-31T17:00:00-06:00" in out
    ds = xr.open_dataset(mendota / "out" / "results.nc")
    # CF time decoded: the first step is 2015-01-01 00:00 CST, 06:00 UTC; hourly.
    assert ds.time.values[0] == np.datetime64("2015-01-01T06:00:00")
    assert ds.time.values[-1] == np.datetime64("2015-12-31T23:00:00")
    assert (np.diff(ds.time.values) == np.timedelta64(3600, "s")).all()
    assert ds.temp.dims == ("time", "depth")
    assert list(ds.depth.values) == list(range(26))
    assert ds.depth.attrs["positive"] == "down"
    assert ds.ice_height.attrs["units"] == "m"
    # Snow formed on the ice by 2015-02-11 noon CST.
    noon = ds.sel(time="2015-02-11T18:00")
    assert noon.snow_height.item() > 0.05
    assert 0.2 < noon.ice_height.item() < 0.45

    # The CSV holds the same run: its ISO stamps with offset name the same instants, and its
    # numbers read back to the NetCDF's doubles.
    csv = pd.read_csv(mendota / "out" / "results.csv", float_precision="round_trip")
    stamps = pd.to_datetime(csv["datetime"], utc=True).dt.tz_convert(None)
    assert (stamps.values == ds.time.values).all()
    for name in ["ice_height", "snow_height", "mixed_layer_depth", "surface_temp"]:
        assert (csv[name].values == ds[name].values).all(), name
    assert (csv["temp_10"].values == ds.temp.sel(depth=10).values).all()
    ds.close()

    # The summary by date: ice-on is the first row with ice, ice-off the first after it
    # without, each as the stamp of its row.
    ice = [line for line in out.splitlines() if line.startswith("quarn run: ice ")]
    assert len(ice) == 1
    on, off = ice[0].split()[3], ice[0].split()[5].rstrip(",")
    has_ice = csv["ice_height"].values >= 1e-9
    first = int(np.argmax(has_ice))
    last = first + int(np.argmax(~has_ice[first:]))
    assert (on, off) == (csv["datetime"][first], csv["datetime"][last])
    assert on.startswith("2015-01") and off.startswith("2015-04")
    assert any(line.startswith("quarn run: stratified 2015-05") for line in out.splitlines())


def test_a_second_run_and_a_bad_configuration(mendota):
    quarn("run", "lake.yaml", cwd=mendota)
    # A bad key: the file and line, a non-zero exit, the earlier results untouched.
    before = (mendota / "out" / "results.csv").read_bytes()
    text = (mendota / "lake.yaml").read_text().replace("  fetch: 5000", "  fetchh: 5000")
    (mendota / "bad.yaml").write_text(text)
    bad = quarn("run", "bad.yaml", cwd=mendota, check=False)
    assert bad.returncode != 0
    assert "bad.yaml:6: lake: expected one of" in bad.stderr
    assert (mendota / "out" / "results.csv").read_bytes() == before


def test_convert_both_ways_and_the_model_program_on_the_export(mendota):
    # par.inf to lake.yaml runs as the classic file does.
    quarn("convert", "par.inf", "classic.yaml", "--start", "2015-01-01 01:00", cwd=mendota)
    text = (mendota / "classic.yaml").read_text()
    assert "lake_depth: 25" in text and "file: forcing_typeB.txt" in text
    quarn("run", "classic.yaml", cwd=mendota)
    # Its classic result files are those of 1qn on the par.inf.
    subprocess.run([str(RUN_DIR / "1qn")], cwd=mendota, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True)
    for name in ["Temperature.txt", "Depth.txt", "Flux.txt"]:
        assert (mendota / "out" / name).read_bytes() == (mendota / name).read_bytes(), name
    dated = pd.read_csv(mendota / "out" / "results.csv")
    assert dated["datetime"][0] == "2015-01-01T01:00:00+00:00"
    # lake.yaml with the met file to par.inf: the export, with its note on snowfall.
    export = mendota / "export"
    export.mkdir()
    out = quarn("convert", "lake.yaml", "export/par.inf", cwd=mendota).stdout
    assert "cannot carry" in out
    assert (export / "forcing_met.txt").is_file()


def test_convert_makes_the_folder_it_writes_into(mendota):
    # The guide's "quarn convert L.yaml DIR/par.inf" into a folder that does not exist yet,
    # for a met run (its export beside the par.inf) and a classic one, and the other way.
    quarn("convert", "lake.yaml", "met/export/par.inf", cwd=mendota)
    assert (mendota / "met" / "export" / "forcing_met.txt").is_file()
    assert (mendota / "met" / "export" / "par.inf").is_file()
    # The forcing file is named from the folder of the converted file, so both conversions
    # run there: quarn run of the lake.yaml and 1qn on the par.inf give the example's files.
    quarn("convert", "par.inf", "yaml/classic.yaml", "--start", "2015-01-01 01:00", cwd=mendota)
    assert "file: ../forcing_typeB.txt" in (mendota / "yaml" / "classic.yaml").read_text()
    quarn("run", "yaml/classic.yaml", cwd=mendota)
    quarn("convert", "yaml/classic.yaml", "classic/par.inf", cwd=mendota)
    for folder in [mendota, mendota / "classic"]:
        subprocess.run([str(RUN_DIR / "1qn")], cwd=folder, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, check=True)
    for folder in ["classic", "yaml/out"]:
        for name in ["Temperature.txt", "Depth.txt", "Flux.txt"]:
            assert (mendota / folder / name).read_bytes() == (mendota / name).read_bytes(), name
    # A folder that cannot be made is named.
    (mendota / "plain").write_text("a file, not a folder")
    bad = quarn("convert", "lake.yaml", "plain/export/par.inf", cwd=mendota, check=False)
    assert bad.returncode == 1
    assert "plain/export: cannot make the folder" in bad.stderr


def test_gaps_of_the_met_file_are_named_with_their_count(mendota):
    # One stamp missing on line 100: refused without fill_gaps, filled and listed with it.
    lines = (mendota / "LakeMendota_NLDAS.csv").read_text().splitlines(keepends=True)
    (mendota / "gap.csv").write_text("".join(lines[:99] + lines[100:]))
    lake = (mendota / "lake.yaml").read_text().replace("LakeMendota_NLDAS.csv", "gap.csv")
    (mendota / "gap.yaml").write_text(lake)
    refused = quarn("run", "gap.yaml", cwd=mendota, check=False)
    assert refused.returncode == 1
    assert "gap.csv:100: time 2015-01-05T03:00:00+00:00: a gap of 1 missing record after " \
        "2015-01-05T01:00:00+00:00 on line 99" in refused.stderr
    filling = lake.replace("  snowfall: on", "  snowfall: on\n  fill_gaps: 3")
    (mendota / "gap.yaml").write_text(filling)
    filled = quarn("run", "gap.yaml", cwd=mendota).stdout
    assert "quarn run: gap.csv: 1 record of time stamps filled after line 99" in filled


def test_help_and_version(mendota):
    assert quarn("--version", cwd=mendota).stdout.startswith("quarn ")
    helped = quarn("--help", cwd=mendota).stdout
    for sub in ["run", "convert", "calibrate", "batch", "check"]:
        assert sub in helped
    assert "LAKE" in quarn("run", "--help", cwd=mendota).stdout
    wrong = quarn("runn", cwd=mendota, check=False)
    assert wrong.returncode == 2
    # The passed-on programs answer for themselves.
    assert "quarn-calibrate" in quarn("calibrate", "--help", cwd=mendota).stdout


@pytest.mark.parametrize("program", ["1qn", "check", "quarn", "quarn-calibrate", "quarn-batch"])
@pytest.mark.parametrize("option", ["--help", "--version"])
def test_an_answer_that_cannot_be_written_is_a_failure(tmp_path, program, option):
    # A full disk (or a closed pipe) on the standard output: the text is lost, so the program
    # says so and does not end as if it had been given.
    with open("/dev/full", "w") as full:
        done = subprocess.run([str(RUN_DIR / program), option], cwd=tmp_path, stdout=full,
                              stderr=subprocess.PIPE, text=True, stdin=subprocess.DEVNULL)
    assert done.returncode == 1
    assert f"{program}: cannot write to the standard output" in done.stderr
    assert list(tmp_path.iterdir()) == []
