"""Quarn: the lake thermal model as a Python package.

    import quarn
    p = quarn.read_parameters("par.inf")
    forcing = quarn.read_forcing("forcing_typeB.txt", "B")
    results = quarn.run(p.replace(fetch=2000), forcing)
    results["Surfmod"]          # surface temperature, degrees C, one value per step
    results["surface_temp"]     # the same column by its snake_case name
    results.temperature_at([0, 5, 10])  # degrees C at those depths, steps x depths
    results.start = "2015-01-01 00:00"  # the first step's date-time: frames get a time axis
    results.to_pandas()         # snake_case columns, a DatetimeIndex
    results.to_xarray(depths=[0, 5, 10])  # time and depth dimensions, CF attributes
    results.write_netcdf("results.nc", depths=[0, 5, 10])
    results.periods()           # ice winters and stratified periods, with dates
    results.write("out")        # Temperature.txt, Depth.txt, Flux.txt as the model writes them
    files = quarn.read_results("out")   # those files read back, columns named as in results
    summary = quarn.batch("runs.csv")   # many lakes: a runs table on all cores or a Dask cluster
    o = quarn.PhysicsOptions(thermocline_diffusion=True)   # physics beyond the two layers
    results = quarn.run(p, forcing, physics=o)
"""

from ._quarn import (
    FolderRun,
    IceSeason,
    InputError,
    Parameters,
    PhysicsOptions,
    ResultFiles,
    Results,
    Summary,
    calibrate,
    forcing_columns,
    parameter_names,
    physics_option_table,
    read_forcing,
    read_parameters,
    read_results,
    run,
    run_folder,
    run_summary,
    unfinished_run,
    write_forcing,
)
from .batch import batch
from .realdata import DatedResults, LakeConfiguration, read_lake, read_met, run_lake_yaml

__all__ = [
    "DatedResults",
    "FolderRun",
    "LakeConfiguration",
    "read_lake",
    "read_met",
    "run_lake_yaml",
    "batch",
    "IceSeason",
    "InputError",
    "Parameters",
    "PhysicsOptions",
    "ResultFiles",
    "Results",
    "Summary",
    "calibrate",
    "forcing_columns",
    "parameter_names",
    "physics_option_table",
    "read_forcing",
    "read_parameters",
    "read_results",
    "run",
    "run_folder",
    "run_summary",
    "unfinished_run",
    "write_forcing",
]

# Frames, dates and NetCDF on Results; periods on Summary; the typed calibration result;
# signatures for inspect.signature and help() on the compiled functions and methods.
from . import _quarn, _signatures  # noqa: E402
from . import results as _results  # noqa: E402
from ._quarn import StratifiedPeriod, result_columns  # noqa: E402
from .calibration import CalibrationResult, calibrate  # noqa: E402
from .results import as_datetime64  # noqa: E402

_results.install()
for _cls in vars(_quarn).values():  # every compiled class
    if isinstance(_cls, type) and not issubclass(_cls, BaseException):
        _signatures.methods(_cls)
# Parameters(**values): every line's name a keyword, with the front end's default.
_signatures.constructor(Parameters, _signatures.inspect.Signature([
    _signatures.inspect.Parameter(_name, _signatures.inspect.Parameter.KEYWORD_ONLY,
                                  default=_value, annotation=type(_value))
    for _name, _value in Parameters().to_dict().items()]))
# The compiled functions the package exports, wrapped with their signatures (the names stay
# typed by _quarn.pyi through the imports above).
for _name in __all__ + ["result_columns"]:
    _obj = globals().get(_name)
    if type(_obj).__name__ == "builtin_function_or_method":
        globals()[_name] = _signatures.function(_obj)
del _cls, _name, _obj

__all__ += ["CalibrationResult", "StratifiedPeriod", "as_datetime64", "result_columns"]
