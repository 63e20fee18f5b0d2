# Results as pandas and xarray frames with dates and depths, NetCDF read back, and the
# ice winters and stratified periods by date.
import os

import numpy as np
import pandas
import pytest

import quarn
from conftest import SAMPLE

START = "2015-01-01 00:00"
DEPTHS = [0.0, 2.5, 10.0, 21.0]


@pytest.fixture(scope="module")
def year():
    results = quarn.run(quarn.read_parameters(SAMPLE / "par.inf"))
    results.start = START
    return results


def test_snake_case_names_with_the_file_headers_as_aliases(year):
    columns = quarn.result_columns()
    assert [c["file_name"] for c in columns] == year.names
    snake = year.to_pandas()
    assert list(snake.columns) == [c["name"] for c in columns]
    for name in ("ice_height", "snow_height", "mixed_layer_depth", "surface_temp"):
        assert name in snake.columns and name in year
    file = year.to_pandas(names="file")
    assert list(file.columns) == year.names
    for c in columns:
        assert np.array_equal(snake[c["name"]].to_numpy(), file[c["file_name"]].to_numpy())
        assert np.array_equal(year[c["name"]], year[c["file_name"]])
    assert snake["step"].dtype == np.int64
    with pytest.raises(ValueError):
        year.to_pandas(names="camel")


@pytest.mark.parametrize("start", [np.datetime64("2015-01-01T00:00"),
                                   pandas.Timestamp("2015-01-01"), "2015-01-01T00:00:00",
                                   "2015-01-01 06:00+06:00"])
def test_a_start_in_any_form_gives_the_same_time_axis(year, start):
    frame = year.to_pandas(start=start)
    assert isinstance(frame.index, pandas.DatetimeIndex)
    assert frame.index[0] == pandas.Timestamp("2015-01-01 00:00")
    assert frame.index[1] - frame.index[0] == pandas.Timedelta(minutes=30)  # the run's step
    assert frame.index[-1] == pandas.Timestamp("2015-01-01") + (len(year) - 1) * pandas.Timedelta(minutes=30)
    hourly = year.to_pandas(start=start, step_seconds=3600)
    assert hourly.index[2] == pandas.Timestamp("2015-01-01 02:00")


def test_no_start_no_time_axis_and_bad_starts_refused():
    results = quarn.run(quarn.read_parameters(SAMPLE / "par.inf").replace(step_count=9))
    assert results.start is None
    assert isinstance(results.to_pandas().index, pandas.RangeIndex)
    assert results.to_xarray().sizes == {"step": 10}
    with pytest.raises(ValueError):
        results.times()
    for bad in ("not a date", 20150101, [2015]):
        with pytest.raises(ValueError):
            results.to_pandas(start=bad)
    with pytest.raises(ValueError):
        results.to_pandas(start=START, step_seconds=0)


def test_temperatures_at_depth_as_columns_and_a_depth_dimension(year):
    expected = year.temperature_at(DEPTHS)
    frame = year.to_pandas(depths=DEPTHS)
    assert [c for c in frame.columns if c.startswith("temp_")] == ["temp_0", "temp_2.5",
                                                                  "temp_10", "temp_21"]
    assert np.array_equal(frame["temp_2.5"].to_numpy(), expected[:, 1])
    ds = year.to_xarray(depths=DEPTHS)
    assert ds["temp"].dims == ("time", "depth")
    assert np.array_equal(ds["temp"].values, expected)
    assert ds["depth"].attrs["positive"] == "down" and ds["depth"].attrs["units"] == "m"
    assert ds["ice_height"].attrs == {"units": "m", "long_name": "ice thickness",
                                      "file_name": "Ice"}
    assert ds["surface_temp"].attrs["units"] == "degrees_Celsius"
    assert ds.attrs["Conventions"] == "CF-1.8"
    assert "step" not in ds.data_vars


def test_netcdf_read_back_gives_the_dates_and_values_of_the_run(year, tmp_path):
    xarray = pytest.importorskip("xarray")
    netCDF4 = pytest.importorskip("netCDF4")
    path = tmp_path / "results.nc"
    year.write_netcdf(path, depths=DEPTHS, attrs={"lake": "sample"})
    with xarray.open_dataset(path) as ds:
        ds.load()
    expected = pandas.date_range("2015-01-01", periods=len(year), freq="30min")
    assert np.array_equal(ds["time"].values, expected.values)
    for c in quarn.result_columns():
        if c["name"] != "step":
            assert np.array_equal(ds[c["name"]].values, year[c["file_name"]]), c["name"]
            assert ds[c["name"]].attrs["units"] == c["units"]
            assert ds[c["name"]].attrs["long_name"] == c["long_name"]
    assert np.array_equal(ds["temp"].values, year.temperature_at(DEPTHS))
    assert ds.attrs["lake"] == "sample" and ds.attrs["Conventions"] == "CF-1.8"
    with netCDF4.Dataset(path) as raw:  # as other tools see it: CF time in seconds
        assert raw.data_model == "NETCDF4"
        assert raw["time"].units.startswith("seconds since 2015-01-01")
        first = netCDF4.num2date(raw["time"][0], raw["time"].units, raw["time"].calendar)
        assert (first.year, first.month, first.day, first.hour) == (2015, 1, 1, 0)
        assert np.array_equal(raw["time"][:3], [0.0, 1800.0, 3600.0])
        assert raw["temp"].dimensions == ("time", "depth")
    assert [p.name for p in tmp_path.iterdir()] == ["results.nc"]  # no temporary left


def test_netcdf_refuses_links_and_folders(year, tmp_path):
    pytest.importorskip("netCDF4")
    target = tmp_path / "input.nc"
    target.write_bytes(b"keep")
    (tmp_path / "link.nc").symlink_to(target)
    with pytest.raises(ValueError, match="link"):
        year.write_netcdf(tmp_path / "link.nc")
    (tmp_path / "folder.nc").mkdir()
    with pytest.raises(ValueError, match="not a regular file"):
        year.write_netcdf(tmp_path / "folder.nc")
    assert target.read_bytes() == b"keep"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["folder.nc", "input.nc", "link.nc"]


def test_a_failed_netcdf_write_keeps_the_file_it_would_replace(year, tmp_path):
    pytest.importorskip("netCDF4")
    path = tmp_path / "results.nc"
    path.write_bytes(b"an earlier file")
    with pytest.raises(Exception):
        year.write_netcdf(path, attrs={"nested": {"not": "an attribute"}})
    assert path.read_bytes() == b"an earlier file"
    assert [p.name for p in tmp_path.iterdir()] == ["results.nc"]


def test_stratified_periods_follow_the_top_and_bottom_columns(year):
    top, bottom = year["MixedLayer"], year["Botmod"]
    stratified = top - bottom >= 1
    periods = year.summary.stratified_periods
    assert len(periods) == 1  # one summer in the sample year
    p = periods[0]
    s, e = p.start_step, p.end_step  # lines from 1
    assert stratified[s - 1] and not stratified[s - 2]
    assert not stratified[e - 1] and stratified[e - 2]
    # Inside, mixing spells are shorter than 30 days; outside, nothing lasts a day.
    assert stratified[s - 1:e - 1].mean() > 0.9
    day = 48
    outside = np.concatenate([stratified[:s - 1], stratified[e - 1:]])
    runs = np.diff(np.flatnonzero(np.diff(np.concatenate([[0], outside.astype(int), [0]]))))[::2]
    assert runs.size == 0 or runs.max() < day
    assert p.days == pytest.approx((e - s) / day)
    assert p.max_difference_c == pytest.approx((top - bottom)[s - 1:e - 1].max())


def test_periods_by_date(year):
    frame = year.periods()
    ice = frame[frame["kind"] == "ice"]
    assert len(ice) == len(year.summary.seasons)
    half_hour = pandas.Timedelta(minutes=30)
    start = pandas.Timestamp(START)
    for row, w in zip(ice.itertuples(), year.summary.seasons):
        assert (row.start_step, row.end_step) == (w.on_step, w.off_step)
        if w.on_step > 0:
            assert row.start_time == start + (w.on_step - 1) * half_hour
        if w.off_step > 0:
            assert row.end_time == start + (w.off_step - 1) * half_hour
        else:
            assert pandas.isna(row.end_time)  # the run ends under ice
    strat = frame[frame["kind"] == "stratified"].iloc[0]
    p = year.summary.stratified_periods[0]
    assert strat["start_time"] == start + (p.start_step - 1) * half_hour
    assert strat["end_time"] == start + (p.end_step - 1) * half_hour
    assert strat["days"] == p.days
    # A summary alone dates the same; without a start there are no date columns.
    summary = quarn.run_summary(quarn.read_parameters(SAMPLE / "par.inf"))
    pandas.testing.assert_frame_equal(summary.periods(start=START), frame)
    assert "start_time" not in summary.periods().columns


def test_batch_summary_has_the_stratified_periods_of_the_run(year):
    frame = quarn.batch([{"name": "sample", "par": str(SAMPLE / "par.inf")}])
    p = year.summary.stratified_periods
    assert frame["stratified_periods"][0] == len(p)
    assert frame["stratified_start_steps"][0] == [k.start_step for k in p]
    assert frame["stratified_end_steps"][0] == [k.end_step for k in p]
    assert frame["stratified_days"][0] == [k.days for k in p]


def test_the_guide_lists_every_column_by_both_names_with_its_units():
    from conftest import SOURCE

    guide = (SOURCE / "read.me.txt").read_text()
    table = guide[guide.index("Frames, dates and NetCDF"):guide.index("The dates. A run")]
    rows = [line.split() for line in table.splitlines() if line.startswith("  ")]
    for c in quarn.result_columns():
        words = c["file_name"].split()
        found = [r for r in rows if r[:len(words) + 1] == words + [c["name"]]]
        assert len(found) == 1, c["file_name"]
        row = found[0]
        if c["units"] != "1":
            assert row[len(words) + 1] == c["units"].split()[0]
