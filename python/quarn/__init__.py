"""Quarn: the lake thermal model as a Python package.

    import quarn
    p = quarn.read_parameters("par.inf")
    forcing = quarn.read_forcing("forcing_typeB.txt", "B")
    results = quarn.run(p.replace(fetch=2000), forcing)
    results["Surfmod"]          # surface temperature, degrees C, one value per step
    results.write("out")        # Temperature.txt, Depth.txt, Flux.txt as the model writes them
    summary = quarn.batch("runs.csv")   # many lakes: a runs table on all cores or a Dask cluster
"""

from ._quarn import (
    FolderRun,
    IceSeason,
    InputError,
    Parameters,
    Results,
    Summary,
    calibrate,
    forcing_columns,
    parameter_names,
    read_forcing,
    read_parameters,
    run,
    run_folder,
    run_summary,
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
    "Results",
    "Summary",
    "calibrate",
    "forcing_columns",
    "parameter_names",
    "read_forcing",
    "read_parameters",
    "run",
    "run_folder",
    "run_summary",
    "write_forcing",
]
