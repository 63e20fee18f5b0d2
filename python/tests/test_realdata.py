"""Meteorology CSV, lake.yaml and its runs from Python, with dates."""
import shutil

import numpy as np
import pandas as pd
import pytest
import xarray as xr

import quarn
from conftest import SOURCE

MENDOTA = SOURCE / "examples" / "mendota"


@pytest.fixture
def mendota(tmp_path):
    for name in ["lake.yaml", "LakeMendota_NLDAS.csv", "obs_profiles.csv", "obs_ice.csv"]:
        shutil.copy(MENDOTA / name, tmp_path)
    return tmp_path


def test_read_met_takes_both_vocabularies_to_one_frame(tmp_path):
    (tmp_path / "a.csv").write_text(
        "Time,AirTemp,ShortWave,LongWave,RelHum,WindSpeed,Rain\n"
        "2015-01-01 00:00,-3,0,250,80,4,0.0864\n2015-01-01 01:00,-4,0,251,81,5,0\n")
    (tmp_path / "b.csv").write_text(
        "datetime,Air_Temperature_celsius,Shortwave_Radiation_Downwelling_wattPerMeterSquared,"
        "Longwave_Radiation_Downwelling_wattPerMeterSquared,Relative_Humidity_percent,"
        "Ten_Meter_Elevation_Wind_Speed_meterPerSecond,Precipitation_meterPerSecond\n"
        "2015-01-01T00:00:00Z,-3,0,250,80,4,0.000001\n2015-01-01T01:00:00Z,-4,0,251,81,5,0\n")
    a = quarn.read_met(tmp_path / "a.csv")
    b = quarn.read_met(tmp_path / "b.csv")
    assert list(a.columns) == list(b.columns)
    assert a.index[0] == pd.Timestamp("2015-01-01 00:00", tz="UTC")
    assert (a.index == b.index).all()
    assert np.allclose(a.values, b.values)
    # Stamps of a file in CST: six hours later in UTC.
    c = quarn.read_met(tmp_path / "a.csv", utc_offset=-6)
    assert c.index[0] == pd.Timestamp("2015-01-01 06:00", tz="UTC")


def test_read_met_names_the_line_of_a_gap(tmp_path):
    (tmp_path / "gap.csv").write_text(
        "Time,AirTemp,ShortWave,LongWave,RelHum,WindSpeed\n"
        "2015-01-01 00:00,-3,0,250,80,4\n2015-01-01 01:00,-3,0,250,80,4\n"
        "2015-01-01 03:00,-3,0,250,80,4\n")
    with pytest.raises(quarn.InputError) as error:
        quarn.read_met(tmp_path / "gap.csv")
    assert error.value.line == 4
    filled = quarn.read_met(tmp_path / "gap.csv", fill_gaps=1)
    assert len(filled) == 4
    assert filled.attrs["filled"] == [(3, 1, "time stamps")]


def test_read_lake(mendota):
    lake = quarn.read_lake(mendota / "lake.yaml")
    assert lake.parameters["lake_depth"] == 25
    assert lake.start == pd.Timestamp("2015-01-01 00:00", tz="UTC-06:00")
    assert lake.files == ["csv", "netcdf"]
    assert lake.depths == list(range(26))
    assert lake.snowfall


def test_run_lake_yaml_gives_the_files_values_with_dates(mendota):
    results = quarn.run_lake_yaml(mendota / "lake.yaml")
    frame = results.to_pandas()
    assert isinstance(frame.index, pd.DatetimeIndex)
    assert frame.index[0] == pd.Timestamp("2015-01-01 00:00", tz="UTC-06:00")
    assert "ice_height" in frame and "temp_24" in frame
    assert (results["Ice"] == results["ice_height"]).all()  # the file header as an alias
    written = xr.open_dataset(mendota / "out" / "results.nc")
    ds = results.to_xarray()
    assert (ds.time.values == written.time.values).all()
    for name in ["ice_height", "snow_height", "mixed_layer_depth", "shortwave_in"]:
        assert (ds[name].values == written[name].values).all(), name
    # Every result column of the file, with the units and long names of result_columns().
    for c in quarn.result_columns()[1:]:
        assert written[c["name"]].attrs["units"] == c["units"], c["name"]
        assert written[c["name"]].attrs["long_name"] == c["long_name"], c["name"]
        assert ds[c["name"]].attrs == written[c["name"]].attrs, c["name"]
    assert (ds.temp.values == written.temp.values).all()
    written.close()
    results.write_netcdf(mendota / "again.nc")
    again = xr.open_dataset(mendota / "again.nc")
    assert (again.temp.values == ds.temp.values).all()
    assert again.time.values[0] == np.datetime64("2015-01-01T06:00:00")
    again.close()


def test_run_lake_yaml_takes_the_physics_section(mendota):
    text = (mendota / "lake.yaml").read_text()
    plain = quarn.run_lake_yaml(mendota / "lake.yaml", write_files=False)
    (mendota / "stable.yaml").write_text(
        text.replace("observations:", "physics:\n  stable_surface_layer: on\nobservations:"))
    stable = quarn.run_lake_yaml(mendota / "stable.yaml", write_files=False)
    # Turbulence kept on in stable air melts the ice earlier.
    assert (stable["ice_height"] > 0).sum() < (plain["ice_height"] > 0).sum()
    line = text[: text.index("observations:")].count("\n") + 2
    (mendota / "bad.yaml").write_text(
        text.replace("observations:", "physics:\n  stable_layer: on\nobservations:"))
    with pytest.raises(quarn.InputError) as error:
        quarn.run_lake_yaml(mendota / "bad.yaml", write_files=False)
    assert error.value.line == line
    assert "stable_layer" in str(error.value)


def test_run_lake_yaml_dates_the_winters_and_the_stratified_period(mendota):
    results = quarn.run_lake_yaml(mendota / "lake.yaml", write_files=False)
    periods = results.periods()
    assert list(periods.kind) == ["ice", "stratified"]
    frame = results.to_pandas()
    ice = periods.iloc[0]
    # Ice-on is the first line with ice, ice-off the first line after it without: dated with
    # the time of their result lines.
    on, off = ice.start_step, ice.end_step
    assert ice.start_time == frame.index[on - 1]
    assert ice.end_time == frame.index[off - 1]
    assert frame.ice_height.iloc[on - 1] >= 1e-9 and frame.ice_height.iloc[on - 2] < 1e-9
    assert frame.ice_height.iloc[off - 1] < 1e-9 and frame.ice_height.iloc[off - 2] >= 1e-9
    assert ice.max_ice_thickness_m == frame.ice_height.iloc[on - 1:off - 1].max()
    assert ice.days == pytest.approx((off - on) / 24)
    # Stratified: surface minus bottom at least 1 C at its start, in summer.
    strat = periods.iloc[1]
    top_minus_bottom = frame.mixed_layer_temp - frame.bottom_temp
    assert top_minus_bottom.iloc[strat.start_step - 1] >= 1
    assert strat.start_time.month in (4, 5, 6) and strat.end_time.month in (9, 10, 11, 12)
    assert str(strat.start_time.tz) == str(frame.index.tz)
