"""quarn-calibrate's score table on the console: each RMSE beside the number of pairs it
comes from, before and after, as evaluations.csv holds them."""
import csv
import os
import pathlib
import shutil
import subprocess

SOURCE = pathlib.Path(os.environ["QUARN_SOURCE_DIR"])
RUN_DIR = pathlib.Path(os.environ["QUARN_RUN_DIR"])


def test_the_score_table_gives_the_pairs_of_both_runs(tmp_path):
    run = tmp_path / "lake"
    run.mkdir()
    shutil.copy(SOURCE / "sample" / "forcing_typeB.txt", run)
    shutil.copy(SOURCE / "sample" / "par.inf", run)
    # Profiles every 2 days at depths a deeper or shallower mixed layer takes in or leaves
    # out: the mixed-layer group's pairs change with the wind factor.
    rows = ["step,depth_m,temp_C"]
    for step in range(2000, 17520, 96):
        rows += [f"{step},{z},{4 + 12 * (z < 6)}" for z in (0.5, 2, 4, 6, 8, 10, 14, 20.5)]
    (tmp_path / "obs.csv").write_text("\n".join(rows) + "\n")
    (tmp_path / "calibrate.yaml").write_text(
        "run: lake\nobservations:\n  temperature: obs.csv\nperiods:\n"
        "  calibration: [1, 10000]\n  validation: [10001, 17520]\n"
        "objective:\n  profile_rmse: 1\n  thermocline_depth_rmse: 0.2\n"
        "parameters:\n  wind_factor: [0.3, 1.6]\n"
        "evaluations: 30\nseed: 3\nthreads: 2\noutput: out/\n")
    done = subprocess.run([str(RUN_DIR / "quarn-calibrate"), "calibrate.yaml"], cwd=tmp_path,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, check=True)
    lines = done.stdout.splitlines()
    # Both periods side by side, the validation period first.
    periods_line = next(line for line in lines if "validation period" in line)
    assert [p.strip() for p in periods_line.split("|")[1:]] == ["validation period",
                                                               "calibration period"]
    header = next(line for line in lines if line.startswith("group"))
    assert [cell.split() for cell in header.split("|")] == [
        ["group"], ["before", "after", "bias", "n", "before", "n", "after"],
        ["before", "after", "bias", "n", "before", "n", "after"]]
    best_line = next(line for line in lines if line.startswith("best set"))
    best_index = best_line.split("evaluation ")[1].split(",")[0]
    with open(tmp_path / "out" / "evaluations.csv", newline="") as f:
        evaluations = {row["index"]: row for row in csv.DictReader(f)}
    first = lines.index(header) + 1
    table = {}
    for line in lines[first:]:
        cells = line.split("|")
        if len(cells) != 3:
            break
        group = cells[0].strip()
        for period, cell in zip(("validation", "calibration"), cells[1:]):
            table[(group, period)] = [group, period] + cell.split()
    assert ("profile", "validation") in table and ("mixed_layer", "calibration") in table
    differ = False
    for (group, period), fields in table.items():
        prefix = "cal_" if period == "calibration" else "val_"
        assert fields[5] == evaluations["0"][prefix + group + "_n"], (group, period)
        assert fields[6] == evaluations[best_index][prefix + group + "_n"], (group, period)
        differ = differ or fields[5] != fields[6]
    assert differ, "the wind factor should move the mixed layer across observed depths"
