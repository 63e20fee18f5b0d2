"""Results as pandas and xarray frames and NetCDF files, summaries by date.

The column names are the snake_case names of ``quarn.result_columns()``; the result files'
headers ("Surfmod", "Ice", ...) stay their aliases (``names="file"``). A run knows its time
step; its first step's date-time (``start``) comes from the lake's calendar or from the
caller: ``results.start = "2015-01-01 00:00"`` or ``start=`` on each call. Line s of the
results (the state at the start of step s) is at ``start + (s - 1) * step_seconds``.
"""

import datetime
import os
import tempfile

import numpy

from . import _quarn

__all__ = ["as_datetime64", "times"]

# A date-time as start= takes it: numpy.datetime64, pandas.Timestamp, datetime.datetime or
# date, ISO 8601 text; None for none (annotations are text: the stubs name the types).

_COLUMNS = _quarn.result_columns()
_BY_FILE_NAME = {c["file_name"]: c for c in _COLUMNS}
_TEMPERATURE = {"units": "degrees_Celsius", "long_name": "water temperature"}


def as_datetime64(start: "DateTime") -> "Optional[numpy.datetime64]":
    """The date-time `start` as a numpy.datetime64 in nanoseconds, or None for None.

    Takes a numpy.datetime64, a pandas Timestamp, a datetime.datetime or date, or ISO 8601
    text ("2015-01-01", "2015-01-01 00:00", "2015-01-01T00:00:00-06:00"). A time with a UTC
    offset or a time zone is converted to UTC (the offset dropped); without one it is taken
    as it is (the lake's own clock). ValueError for anything else.
    """
    if start is None:
        return None
    import pandas

    if isinstance(start, numpy.datetime64):
        value = pandas.Timestamp(start)
    elif isinstance(start, (str, datetime.date, pandas.Timestamp)):
        try:
            value = pandas.Timestamp(start)
        except (ValueError, TypeError) as error:
            raise ValueError(f"start: not a date-time: {start!r}") from error
    else:
        raise ValueError(f"start: expected a date-time (numpy.datetime64, pandas.Timestamp, "
                         f"datetime or ISO 8601 text), not {start!r}")
    if value is pandas.NaT:
        raise ValueError(f"start: not a date-time: {start!r}")
    if value.tzinfo is not None:
        value = value.tz_convert("UTC").tz_localize(None)
    return numpy.datetime64(value.value, "ns")


def _step_seconds(results, step_seconds):
    if step_seconds is None:
        step_seconds = results.step_seconds
    step_seconds = float(step_seconds)
    if not numpy.isfinite(step_seconds) or step_seconds <= 0:
        raise ValueError(f"step_seconds: expected a positive number of seconds, "
                         f"not {step_seconds!r}")
    return step_seconds


def _line_times(start, step_seconds, lines):
    """The date-times of result lines (from 1) as datetime64[ns]; NaT for a line < 1."""
    lines = numpy.asarray(lines, dtype=numpy.int64)
    offsets = numpy.rint((lines - 1) * step_seconds * 1e9).astype("timedelta64[ns]")
    out = start + offsets
    out[lines < 1] = numpy.datetime64("NaT")
    return out


def times(self, start: "DateTime" = None,
          step_seconds: "Optional[float]" = None) -> "numpy.ndarray":
    """The date-time of every result line: start + (s - 1) * step_seconds, datetime64[ns].

    start: as as_datetime64 takes it, by default results.start (ValueError when neither is
    known); step_seconds: by default the run's time step. results.times(...) as a method.
    """
    first = as_datetime64(start) if start is not None else self.start
    if first is None:
        raise ValueError("no start date-time: give start= or set results.start")
    return _line_times(first, _step_seconds(self, step_seconds), numpy.arange(1, len(self) + 1))


def _depth_label(depth):
    return "temp_%s" % format(float(depth), "g")


def _checked_depths(depths):
    depths = numpy.asarray(depths, dtype=float).ravel()
    if len(set(depths.tolist())) != len(depths):
        raise ValueError("depths: a depth is given twice")
    return depths


def to_pandas(self, names: "Literal['snake', 'file']" = "snake", start: "DateTime" = None,
              step_seconds: "Optional[float]" = None,
              depths: "Optional[Sequence[float]]" = None) -> "pandas.DataFrame":
    """The result columns as a pandas DataFrame.

    names: "snake" (default) for the snake_case names of quarn.result_columns()
    (surface_temp, ice_height, mixed_layer_depth, ...), "file" for the result files'
    headers ("Surfmod", "Ice", "Mixlayer", ...). The "step" column holds the result line.
    With a start (start=, or results.start) the index is a DatetimeIndex named "time";
    else a RangeIndex from 0. depths (m): a column temp_<depth> of the water temperature at
    each depth (temperature_at), e.g. temp_0, temp_2.5.
    """
    import pandas

    if names not in ("snake", "file"):
        raise ValueError(f'names: "snake" or "file", not {names!r}')
    data = {}
    for c in _COLUMNS:
        column = self[c["file_name"]]
        if c["name"] == "step":
            column = column.astype(numpy.int64)
        data[c["name"] if names == "snake" else c["file_name"]] = column
    if depths is not None:
        depths = _checked_depths(depths)
        temps = self.temperature_at(depths)
        for k, depth in enumerate(depths):
            data[_depth_label(depth)] = temps[:, k]
    first = as_datetime64(start) if start is not None else self.start
    index = None
    if first is not None:
        index = pandas.DatetimeIndex(times(self, first, step_seconds), name="time")
    return pandas.DataFrame(data, index=index)


def to_xarray(self, start: "DateTime" = None, step_seconds: "Optional[float]" = None,
              depths: "Optional[Sequence[float]]" = None) -> "xarray.Dataset":
    """The results as an xarray Dataset, CF-1.8 attributes on every variable.

    Each result column (but step) is a variable by its snake_case name with units,
    long_name and file_name (the files' header). The dimension is "time" with date-time
    coordinates when a start is known (start=, or results.start), else "step" (the result
    lines from 1). depths (m): a "depth" coordinate (positive down) and the water
    temperature temp(time, depth) in degrees_Celsius, as temperature_at gives it.
    """
    import xarray

    first = as_datetime64(start) if start is not None else self.start
    seconds = _step_seconds(self, step_seconds)
    if first is not None:
        dim = "time"
        coords = {"time": ("time", times(self, first, seconds),
                           {"standard_name": "time", "long_name": "time"})}
    else:
        dim = "step"
        coords = {"step": ("step", numpy.arange(1, len(self) + 1, dtype=numpy.int64),
                           {"long_name": "result line (the state at the start of the step)",
                            "units": "1"})}
    variables = {}
    for c in _COLUMNS:
        if c["name"] == "step":
            continue
        variables[c["name"]] = (dim, self[c["file_name"]],
                                {"units": c["units"], "long_name": c["long_name"],
                                 "file_name": c["file_name"]})
    if depths is not None:
        depths = _checked_depths(depths)
        coords["depth"] = ("depth", depths, {"units": "m", "positive": "down",
                                             "standard_name": "depth",
                                             "long_name": "depth below the water surface"})
        variables["temp"] = ((dim, "depth"), self.temperature_at(depths), dict(_TEMPERATURE))
    attrs = {"Conventions": "CF-1.8", "title": "Quarn lake model results",
             "source": "quarn", "time_step_seconds": seconds}
    return xarray.Dataset(variables, coords=coords, attrs=attrs)


def _refuse_target(path):
    """A name we write must be a regular file or not exist, and not a link."""
    if os.path.islink(path):
        raise ValueError(f"{path}: is a link; results are not written through links")
    if os.path.exists(path) and not os.path.isfile(path):
        raise ValueError(f"{path}: exists and is not a regular file")


def write_netcdf(self, path: "Union[str, os.PathLike]", start: "DateTime" = None,
                 step_seconds: "Optional[float]" = None,
                 depths: "Optional[Sequence[float]]" = None,
                 attrs: "Optional[Dict[str, Any]]" = None) -> None:
    """Writes to_xarray's Dataset as a NetCDF-4 file (netCDF4 engine), replacing `path` in
    one piece (a failed write leaves no file behind).

    The time coordinate is written as "seconds since <start>" (CF), in float64 seconds;
    without a start the dimension is "step". attrs: more global attributes (e.g. the lake's
    name). Refuses a path that is a link or not a regular file.
    """
    dataset = to_xarray(self, start, step_seconds, depths)
    if attrs:
        dataset.attrs.update(attrs)
    path = os.fspath(path)
    _refuse_target(path)
    encoding = {name: {"zlib": True, "complevel": 4} for name in dataset.data_vars}
    if "time" in dataset.coords:
        first = numpy.datetime_as_string(dataset["time"].values[0], unit="s").replace("T", " ")
        encoding["time"] = {"units": "seconds since " + first, "dtype": "float64",
                            "calendar": "proleptic_gregorian"}
    folder = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(prefix=".quarn-", suffix=".nc", dir=folder)
    os.close(handle)
    try:
        dataset.to_netcdf(temporary, format="NETCDF4", engine="netcdf4", encoding=encoding)
        _refuse_target(path)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def summary_periods(summary: "Summary", start: "DateTime" = None,
                    step_seconds: "Optional[float]" = None) -> "pandas.DataFrame":
    """The ice winters and stratified periods of a Summary as a pandas DataFrame.

    One row per period, in run order within each kind: kind ("ice" or "stratified"),
    start_step and end_step (result lines; -1 for a period the run starts or ends in), days
    (its length; an open end counted from line 1 or to the run's end), max_ice_thickness_m
    (ice) or max_difference_c (stratified: the greatest top-minus-bottom difference). With a
    start date-time also start_time and end_time (NaT for an open end): ice-on and ice-off,
    the onset of stratification and the overturn.
    """
    import pandas

    seconds = float(step_seconds) if step_seconds is not None else summary.time_step_s
    lines = summary.steps
    rows = []
    for w in summary.seasons:
        first = w.on_step if w.on_step > 0 else 1
        last = w.off_step if w.off_step > 0 else lines + 1
        rows.append(("ice", w.on_step, w.off_step, (last - first) * seconds / 86400.0,
                     w.max_ice_thickness_m, numpy.nan))
    for p in summary.stratified_periods:
        rows.append(("stratified", p.start_step, p.end_step, p.days, numpy.nan,
                     p.max_difference_c))
    frame = pandas.DataFrame(rows, columns=["kind", "start_step", "end_step", "days",
                                            "max_ice_thickness_m", "max_difference_c"])
    frame = frame.astype({"start_step": "int64", "end_step": "int64", "days": "float64",
                          "max_ice_thickness_m": "float64", "max_difference_c": "float64"})
    first = as_datetime64(start)
    if first is not None:
        frame["start_time"] = _line_times(first, seconds, frame["start_step"].to_numpy())
        frame["end_time"] = _line_times(first, seconds, frame["end_step"].to_numpy())
    return frame


def periods(self, start: "DateTime" = None,
            step_seconds: "Optional[float]" = None) -> "pandas.DataFrame":
    """summary_periods of this run's summary, dated from start= or results.start."""
    first = as_datetime64(start) if start is not None else self.start
    if step_seconds is None:
        step_seconds = self.step_seconds
    return summary_periods(self.summary, first, step_seconds)


def _summary_periods(self, start: "DateTime" = None,
                     step_seconds: "Optional[float]" = None) -> "pandas.DataFrame":
    """The ice winters and stratified periods as a DataFrame, dated from start= (see
    quarn.results.summary_periods)."""
    return summary_periods(self, start, step_seconds)


def _get_start(self) -> "Optional[numpy.datetime64]":
    return self.__dict__.get("_start")


def _set_start(self, value):
    self.__dict__["_start"] = as_datetime64(value)


def _get_step_seconds(self) -> float:
    return self.__dict__.get("_step_seconds", self.summary.time_step_s)


def _set_step_seconds(self, value):
    self.__dict__["_step_seconds"] = float(value)


def install():
    """Adds the frames, dates and NetCDF to quarn.Results and quarn.Summary."""
    results = _quarn.Results
    results.start = property(_get_start, _set_start, doc=(
        "The date-time of the first result line as numpy.datetime64, or None; set it from "
        "anything as_datetime64 takes."))
    results.step_seconds = property(_get_step_seconds, _set_step_seconds, doc=(
        "Seconds between result lines: the run's time step unless set."))
    results.times = times
    results.to_pandas = to_pandas
    results.to_xarray = to_xarray
    results.write_netcdf = write_netcdf
    results.periods = periods
    _quarn.Summary.periods = _summary_periods
