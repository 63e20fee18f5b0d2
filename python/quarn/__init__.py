"""Quarn: the lake thermal model as a Python package.

    import quarn
    p = quarn.read_parameters("par.inf")
    forcing = quarn.read_forcing("forcing_typeB.txt", "B")
    results = quarn.run(p.replace(fetch=2000), forcing)
    results["Surfmod"]          # surface temperature, degrees C, one value per step
    results.temperature_at([0, 5, 10])  # degrees C at those depths, steps x depths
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
    write_forcing,
)
from .batch import batch

__all__ = [
    "FolderRun",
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
    "write_forcing",
]
