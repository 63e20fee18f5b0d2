"""quarn.calibrate: the calibration of quarn-calibrate, its result as a typed record."""

import dataclasses
import os
from typing import Any, Dict, List, Optional

from . import _quarn

__all__ = ["CalibrationResult", "calibrate"]


def _score_frame(scores):
    """{"calibration": {name: value}, "validation": {...}} as a DataFrame: one row per period
    (index "period"), one column per score; missing or undefined scores are NaN."""
    import pandas

    frame = pandas.DataFrame.from_dict(scores or {}, orient="index")
    frame.index.name = "period"
    return frame.astype("float64")


@dataclasses.dataclass(frozen=True)
class CalibrationResult:
    """What quarn.calibrate found.

    Attributes: parameters (name -> best value), objective, evaluation (the best set's index
    in evaluations.csv), scores (a DataFrame of the best set: one row per period,
    "calibration" and "validation" when the configuration has one, one column per score:
    surface_n, surface_bias, ...; NaN where a score is not defined), uncalibrated_parameters,
    uncalibrated_objective and uncalibrated_scores (the same for the run folder's own set),
    evaluations (evaluations.csv as a DataFrame: one row per evaluation, the uncalibrated run
    first), evaluation_count, planned, seconds, threads, output (the output folder), notes and
    warnings (the console's warning lines, where the calibration gives them).

    Key access gives the dict earlier versions returned: r["parameters"], r["objective"],
    r["scores"]["calibration"]["surface_rmse"], r["evaluations"] (the count), r["uncalibrated"].
    """

    parameters: Dict[str, float]
    objective: Optional[float]
    evaluation: Optional[int]
    scores: Any  # pandas.DataFrame
    uncalibrated_parameters: Dict[str, float]
    uncalibrated_objective: Optional[float]
    uncalibrated_scores: Any  # pandas.DataFrame
    evaluations: Any  # pandas.DataFrame
    evaluation_count: int
    planned: int
    seconds: float
    threads: int
    output: str
    notes: List[str]
    warnings: List[str]
    raw: Dict[str, Any] = dataclasses.field(repr=False)

    def __getitem__(self, key):
        return self.raw[key]

    def __contains__(self, key):
        return key in self.raw

    def keys(self):
        return self.raw.keys()

    def get(self, key, default=None):
        return self.raw.get(key, default)


def _evaluations_frame(output):
    import pandas

    path = os.path.join(output, "evaluations.csv")
    if not os.path.isfile(path):
        return pandas.DataFrame()
    return pandas.read_csv(path)


def calibrate(config_path, *, threads=None, evaluations=None, seed=None, output=None,
              **options):
    """Runs the calibration a YAML configuration describes, exactly as quarn-calibrate does,
    and fills its output folder (par.inf and the forcing file of the best set with their
    result files, evaluations.csv, report.html). Returns a CalibrationResult.

    threads, evaluations, seed and output replace the configuration's values when given
    (output as a path from the current folder); further keyword options go to the compiled
    calibration as they are. Releases the GIL while it runs. Ctrl-C stops
    the search, writes what was found and raises KeyboardInterrupt. Raises InputError for
    mistakes in the configuration, the run folder or the observations.
    """
    raw = _quarn.calibrate(config_path, threads=threads, evaluations=evaluations, seed=seed,
                           output=output, **options)
    uncalibrated = raw["uncalibrated"]
    return CalibrationResult(
        parameters=dict(raw.get("parameters", {})),
        objective=raw.get("objective"),
        evaluation=raw.get("evaluation"),
        scores=_score_frame(raw.get("scores")),
        uncalibrated_parameters=dict(uncalibrated["parameters"]),
        uncalibrated_objective=uncalibrated["objective"],
        uncalibrated_scores=_score_frame(uncalibrated["scores"]),
        evaluations=_evaluations_frame(raw["output"]),
        evaluation_count=raw["evaluations"],
        planned=raw["planned"],
        seconds=raw["seconds"],
        threads=raw["threads"],
        output=raw["output"],
        notes=list(raw["notes"]),
        warnings=list(raw.get("warnings", [])),
        raw=raw,
    )
