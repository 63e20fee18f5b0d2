"""Real lake data with dates: meteorology CSV files, lake.yaml and its runs.

    met = quarn.read_met("LakeMendota_NLDAS.csv")        # DataFrame, DatetimeIndex in UTC
    lake = quarn.read_lake("lake.yaml")                   # the configuration's values
    results = quarn.run_lake_yaml("lake.yaml")            # runs it (and writes its files)
    results.to_pandas()                                   # DatetimeIndex at the lake's offset
    results.to_xarray()                                   # Dataset with time and depth
    results.write_netcdf("run.nc")
"""

import dataclasses
import datetime

import numpy as np
import pandas as pd

from . import _quarn


def read_met(path, utc_offset=0, fill_gaps=0):
    """The meteorology CSV at `path` as a DataFrame indexed by time (UTC).

    Columns by the multi-layer models' names (ShortWave, LongWave, AirTemp, RelHum,
    WindSpeed, Rain, Snow, SurfPressure.Pa, DewPoint, Cloud) in the guide's units, whichever
    vocabulary the file uses. `utc_offset` (hours) is that of stamps without an offset of
    their own; `fill_gaps` fills up to that many missing records linearly. attrs hold the
    ignored columns and the filled stretches. Raises quarn.InputError (file, line).
    """
    raw = _quarn._read_met(str(path), float(utc_offset), int(fill_gaps))
    index = pd.DatetimeIndex(pd.to_datetime(np.asarray(raw["time"]), unit="s", utc=True),
                             name="time")
    frame = pd.DataFrame(dict(raw["columns"]), index=index)
    frame.attrs["ignored_columns"] = list(raw["ignored"])
    frame.attrs["filled"] = [tuple(f) for f in raw["fills"]]
    return frame


def _timezone(offset_minutes, zone):
    if zone:
        return zone
    return datetime.timezone(datetime.timedelta(minutes=int(offset_minutes)))


@dataclasses.dataclass
class LakeConfiguration:
    """The values of a lake.yaml (quarn.read_lake)."""

    path: str
    parameters: dict
    start: pd.Timestamp
    stop: object
    met: str
    forcing_file: str
    forcing_type: str
    snowfall: bool
    snow_threshold_c: float
    output_folder: str
    files: list
    depths: list


def read_lake(path):
    """The lake configuration at `path`, checked as quarn run checks it.

    parameters holds par.inf's values by name; start and stop are tz-aware Timestamps at the
    configuration's offset or time zone. Raises quarn.InputError (file, line).
    """
    raw = _quarn._read_lake(str(path))
    tz = _timezone(raw["utc_offset_minutes"], raw["time_zone"])

    def stamp(seconds):
        return pd.Timestamp(seconds, unit="s", tz="UTC").tz_convert(tz)

    return LakeConfiguration(
        path=raw["path"], parameters=dict(raw["parameters"]), start=stamp(raw["start"]),
        stop=None if raw["stop"] is None else stamp(raw["stop"]), met=raw["met"],
        forcing_file=raw["forcing_file"], forcing_type=raw["forcing_type"],
        snowfall=bool(raw["snowfall"]), snow_threshold_c=float(raw["snow_threshold_c"]),
        output_folder=raw["output_folder"], files=list(raw["files"]),
        depths=list(raw["depths"]))


class DatedResults:
    """The results of a run with dates: columns by snake_case name (the classic file
    headers are aliases), `time` (tz-aware DatetimeIndex), `depth` and `temp`
    (steps x depths, degrees C)."""

    def __init__(self, raw):
        tz = _timezone(raw["utc_offset_minutes"], raw["time_zone"])
        utc = pd.to_datetime(np.asarray(raw["time"]), unit="s", utc=True)
        self.time = pd.DatetimeIndex(utc.tz_convert(tz), name="time")
        self.columns = {k: np.asarray(v) for k, v in raw["columns"].items()}
        self.aliases = dict(raw["aliases"])
        self.depth = np.asarray(raw["depth"], dtype=float)
        self.temp = np.asarray(raw["temp"])
        self.notes = list(raw["notes"])
        self._periods = list(raw.get("periods", []))
        self.configuration = raw["configuration"]

    def __len__(self):
        return len(self.time)

    def keys(self):
        return list(self.columns)

    def __getitem__(self, name):
        return self.columns[self.aliases.get(name, name)]

    def periods(self):
        """The ice winters and stratified periods as a DataFrame, one row each in run order
        (ice first): kind ("ice" or "stratified"), start_step and end_step (result lines, -1
        for an open end), start_time and end_time (tz-aware, NaT for an open end: ice-on and
        ice-off, the onset of stratification and the overturn), days, and
        max_ice_thickness_m (ice) or max_difference_c (stratified)."""
        tz = self.time.tz

        def stamp(text):
            return pd.Timestamp(text).tz_convert(tz) if text else pd.NaT

        rows = []
        for p in self._periods:
            ice = p["kind"] == "ice"
            rows.append({
                "kind": p["kind"],
                "start_step": p["start_step"],
                "end_step": p["end_step"],
                "start_time": stamp(p["start"]),
                "end_time": stamp(p["end"]),
                "days": p["days"],
                "max_ice_thickness_m": p["max"] if ice else np.nan,
                "max_difference_c": np.nan if ice else p["max"],
            })
        columns = ["kind", "start_step", "end_step", "start_time", "end_time", "days",
                   "max_ice_thickness_m", "max_difference_c"]
        return pd.DataFrame(rows, columns=columns)

    def to_pandas(self):
        """A DataFrame indexed by the tz-aware time: the result columns, then temp_<depth>."""
        frame = pd.DataFrame(self.columns, index=self.time)
        for k, d in enumerate(self.depth):
            frame["temp_" + np.format_float_positional(d, trim="-")] = self.temp[:, k]
        return frame

    def to_xarray(self):
        """An xarray Dataset: time (UTC, as NetCDF files hold it), depth, temp(time, depth)."""
        import xarray as xr

        time = self.time.tz_convert("UTC").tz_localize(None)
        data = {name: ("time", values) for name, values in self.columns.items()}
        data["temp"] = (("time", "depth"), self.temp)
        ds = xr.Dataset(data, coords={"time": time, "depth": self.depth})
        # Units and long names from the one table of result columns, as results.nc has them.
        for c in _quarn.result_columns():
            if c["name"] in ds:
                ds[c["name"]].attrs.update(units=c["units"], long_name=c["long_name"])
        ds["depth"].attrs.update(units="m", positive="down", standard_name="depth")
        ds["temp"].attrs.update(units="degrees_Celsius", long_name="water temperature at depth")
        ds.attrs.update(Conventions="CF-1.8", configuration=self.configuration)
        return ds

    def write_netcdf(self, path):
        """Writes to_xarray() as a NetCDF-4 file at `path`."""
        self.to_xarray().to_netcdf(str(path))


def run_lake_yaml(path, write_files=True):
    """Runs the lake.yaml at `path` (a meteorology CSV forcing) and returns DatedResults;
    with write_files also writes its output folder as `quarn run` does. Raises
    quarn.InputError (file, line)."""
    return DatedResults(_quarn._run_lake_yaml(str(path), bool(write_files)))
