"""Many lakes at once: a runs table mapped over threads or a Dask cluster.

Each run is a pure function of plain inputs (the table's header, the row's fields and
paths) that returns a small record, so a local thread pool, a Dask cluster and the shards of
``quarn-batch`` all run the same thing.
"""

import os
from concurrent.futures import ThreadPoolExecutor

from . import _quarn


def _records_of_table(table, base_folder):
    """The table as (line, fields) records with the header first, its name for messages and
    the folder its relative paths start from."""
    if isinstance(table, (str, os.PathLike)):
        path = os.fspath(table)
        folder = base_folder if base_folder is not None else os.path.dirname(path)
        return _quarn.read_runs_records(path), path, folder
    folder = base_folder if base_folder is not None else os.getcwd()
    if hasattr(table, "columns") and hasattr(table, "itertuples"):  # a pandas DataFrame
        header = [str(c) for c in table.columns]
        rows = [list(r) for r in table.itertuples(index=False, name=None)]
    else:  # a list of dicts
        rows_of_dicts = list(table)
        header = []
        for r in rows_of_dicts:
            header.extend(k for k in r if k not in header)
        rows = [[r.get(k) for k in header] for r in rows_of_dicts]
    records = [(1, header)]
    for k, row in enumerate(rows):
        records.append((k + 2, ["" if _missing(v) else str(v) for v in row]))
    return records, "table", folder


def _missing(value):
    """An empty cell: None, NaN, or pandas' NA and NaT."""
    if value is None:
        return True
    import numpy
    import pandas

    missing = pandas.isna(value)
    return isinstance(missing, (bool, numpy.bool_)) and bool(missing)


def _run_row(task):
    """One run: the task is (header, fields, line, table name, base folder, results folder)."""
    return _quarn.run_batch_row(*task)


def _with_physics(records, physics):
    """The records with the options of `physics` as the default of every row: a column the
    table lacks is added, and the table's empty cells of an option column are filled."""
    if physics is None:
        return records
    header = list(records[0][1])
    rows = [list(fields) for _, fields in records[1:]]
    for name, value in physics.to_dict().items():
        text = ("on" if value else "off") if isinstance(value, bool) else repr(value)
        if name in header:
            k = header.index(name)
            for fields in rows:
                if k < len(fields) and fields[k] == "":
                    fields[k] = text
        else:
            header.append(name)
            for fields in rows:
                fields.append(text)
    return [(records[0][0], header)] + [(line, fields) for (line, _), fields in zip(records[1:], rows)]


def batch(
    table, client=None, *, results_folder=None, threads=None, base_folder=None, physics=None
):
    """Runs every row of a runs table and returns the summary as a pandas DataFrame.

    table: a runs table file (CSV, as for quarn-batch), a pandas DataFrame or a list of dicts
    with the same columns (name, par, forcing, parameter names, wind_factor,
    shortwave_factor, air_temperature_offset, obs_temperature, obs_ice, obs_ice_thickness).
    Relative paths start at the file's folder, or at base_folder (default: the working folder)
    for a DataFrame or list.

    client: a dask.distributed Client; the runs are mapped over its workers, which must see
    the same files (a shared file system). None: the runs go on a pool of `threads` threads
    here (default: all cores; otherwise a whole number from 1, else quarn.InputError).

    results_folder: when given, each run also writes results_folder/name/ with the three
    result files, a par.inf that repeats the run with 1qn and the run's forcing (and a
    physics.yaml with the run's physics options when one is on, which 1qn does not have).
    The folder is locked as quarn-batch locks its own (quarn.InputError naming the lock file
    when another batch writes into it).

    physics: a PhysicsOptions for every row; the table's physics option columns (by option
    name) change it row by row, and their empty cells keep it.

    The whole table is checked before any run (quarn.InputError naming the line and column).
    A run that fails has status "failed" and its message, and the others go on; a run of no
    step (a negative number of steps) has status "no_steps". The rows come
    back in table order with the columns of quarn-batch's summary.csv (the winters as lists).
    """
    import pandas

    _quarn.check_batch_threads(threads)
    records, name, folder = _records_of_table(table, base_folder)
    records = _with_physics(records, physics)
    folder = os.path.abspath(folder) if folder else os.getcwd()
    scores = _quarn.check_runs_table(records, name, folder)
    header = records[0][1]
    out = os.path.abspath(results_folder) if results_folder else ""
    tasks = [(header, fields, line, name, folder, out) for line, fields in records[1:]]

    # Like quarn-batch, one batch at a time writes into a results folder.
    lock = _quarn.BatchFolderLock(out) if out else None
    try:
        if client is None:
            with ThreadPoolExecutor(max_workers=threads or os.cpu_count() or 1) as pool:
                rows = list(pool.map(_run_row, tasks))
        else:
            futures = client.map(_run_row, tasks, pure=False)
            rows = client.gather(futures)
    finally:
        if lock is not None:
            lock.release()
    return pandas.DataFrame(rows, columns=_quarn.summary_columns(scores))
