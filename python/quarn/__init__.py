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
    summary = quarn.batch("runs.csv")   # many lakes: a runs table on all cores or a Dask cluster
"""

from typing import TYPE_CHECKING

from . import _quarn, _signatures
from ._quarn import (
    FolderRun,
    IceSeason,
    InputError,
    Parameters,
    Results,
    StratifiedPeriod,
    Summary,
)
from . import results as _results
from .batch import batch
from .calibration import CalibrationResult, calibrate
from .results import as_datetime64

_results.install()
for _cls in (FolderRun, IceSeason, Parameters, Results, StratifiedPeriod, Summary):
    _signatures.methods(_cls)
# Parameters(**values): every line's name a keyword, with the front end's default.
_signatures.constructor(Parameters, _signatures.inspect.Signature([
    _signatures.inspect.Parameter(_name, _signatures.inspect.Parameter.KEYWORD_ONLY,
                                  default=_value)
    for _name, _value in Parameters().to_dict().items()]))

if TYPE_CHECKING:  # editors read the types of these from _quarn.pyi
    from ._quarn import (
        forcing_columns,
        parameter_names,
        read_forcing,
        read_parameters,
        result_columns,
        run,
        run_folder,
        run_summary,
        write_forcing,
    )
else:  # the same functions, wrapped so that inspect.signature shows their parameters
    forcing_columns = _signatures.function(_quarn.forcing_columns)
    parameter_names = _signatures.function(_quarn.parameter_names)
    read_forcing = _signatures.function(_quarn.read_forcing)
    read_parameters = _signatures.function(_quarn.read_parameters)
    result_columns = _signatures.function(_quarn.result_columns)
    run = _signatures.function(_quarn.run)
    run_folder = _signatures.function(_quarn.run_folder)
    run_summary = _signatures.function(_quarn.run_summary)
    write_forcing = _signatures.function(_quarn.write_forcing)

__all__ = [
    "CalibrationResult",
    "FolderRun",
    "batch",
    "IceSeason",
    "InputError",
    "Parameters",
    "Results",
    "StratifiedPeriod",
    "Summary",
    "as_datetime64",
    "calibrate",
    "forcing_columns",
    "parameter_names",
    "read_forcing",
    "read_parameters",
    "result_columns",
    "run",
    "run_folder",
    "run_summary",
    "write_forcing",
]
