"""quarn.batch: the runs table checked before any run, one summary row per run in table
order, and the same rows from local threads, a Dask LocalCluster of worker processes, and a
scheduler and two workers started as separate processes on the loopback address."""

import json
import os
import shutil
import subprocess
import sys
import time

import pandas
import pytest

import quarn
from conftest import RUN_DIR, SAMPLE


@pytest.fixture(scope="module")
def table(tmp_path_factory):
    """A runs table over the sample year: good rows, a row whose forcing is cut short, a row
    whose forcing runs away, and a row with values put in."""
    folder = tmp_path_factory.mktemp("batch")
    for name in ("par.inf", "forcing_typeB.txt"):
        shutil.copy(os.path.join(SAMPLE, name), folder / name)
    with open(os.path.join(SAMPLE, "forcing_typeB.txt"), "rb") as f:
        lines = f.read().split(b"\n")
    (folder / "short.txt").write_bytes(b"\n".join(lines[:500]))
    path = folder / "runs.csv"
    path.write_text(
        "name,par,forcing,lake_depth,fetch,wind_factor\n"
        "plain,par.inf,,,,\n"
        "deep,par.inf,,40,12000,\n"
        "short,par.inf,short.txt,,,\n"
        "runaway,par.inf,,,,1e300\n"
        "calm,par.inf,,,,0.5\n"
    )
    return path


def without_seconds(frame):
    return frame.drop(columns=["seconds"])


def check_summary(frame):
    assert list(frame["name"]) == ["plain", "deep", "short", "runaway", "calm"]
    assert list(frame["status"]) == ["ok", "ok", "failed", "failed", "ok"]
    assert list(frame["line"]) == [2, 3, 4, 5, 6]
    assert frame["steps"][0] == 17520
    assert frame["steps"][2] == 500  # 500 records, the 501st missing
    assert "short.txt" in frame["message"][2]
    assert "step" in frame["message"][3]
    assert frame["mean_surface_temp_c"][0] != frame["mean_surface_temp_c"][1]
    assert frame["mean_surface_temp_c"][2] is None or pandas.isna(frame["mean_surface_temp_c"][2])
    assert isinstance(frame["ice_on_steps"][0], list)
    assert len(frame["ice_on_steps"][0]) == frame["ice_winters"][0]


def test_local_threads_match_the_program(table, tmp_path):
    frame = quarn.batch(str(table), threads=3)
    check_summary(frame)
    # quarn-batch's summary.csv holds the same values (as text).
    program = os.path.join(RUN_DIR, "quarn-batch")
    subprocess.run([program, str(table), "--out", str(tmp_path), "--results", "none"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    csv = pandas.read_csv(tmp_path / "summary.csv", keep_default_na=False, dtype=str)
    assert list(csv.columns) == list(frame.columns)
    for k in range(len(frame)):
        if frame["status"][k] != "ok":
            continue
        assert float(csv["mean_surface_temp_c"][k]) == frame["mean_surface_temp_c"][k]
        assert csv["ice_on_steps"][k] == ";".join(str(s) for s in frame["ice_on_steps"][k])


def test_a_data_frame_with_a_bad_row_runs_nothing(table, tmp_path):
    rows = pandas.DataFrame({"name": ["a", "b"], "par": ["par.inf", "par.inf"],
                             "lake_depth": ["21", "deep"]})
    with pytest.raises(quarn.InputError) as error:
        quarn.batch(rows, base_folder=str(table.parent), results_folder=str(tmp_path / "out"))
    assert error.value.line == 3
    assert error.value.field == "lake_depth"
    assert not (tmp_path / "out").exists()
    # Empty cells of any kind keep the par.inf's value; a list of dicts may leave keys out.
    rows = pandas.DataFrame({"name": ["a", "b", "c"], "par": ["par.inf"] * 3,
                             "lake_depth": pandas.array([30, None, pandas.NA], dtype="Int64"),
                             "fetch": [None, 800.0, float("nan")]})
    frame = quarn.batch(rows, base_folder=str(table.parent), results_folder=str(tmp_path / "out"))
    assert list(frame["status"]) == ["ok", "ok", "ok"]
    assert (tmp_path / "out" / "a" / "Temperature.txt").exists()
    listed = quarn.batch([{"name": "a", "par": "par.inf", "lake_depth": 30},
                          {"name": "b", "par": "par.inf", "fetch": 800},
                          {"name": "c", "par": "par.inf"}], base_folder=str(table.parent))
    assert without_seconds(listed).equals(without_seconds(frame))
    assert frame["mean_surface_temp_c"][0] != frame["mean_surface_temp_c"][2]


def test_local_cluster_of_worker_processes(table):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        frame = quarn.batch(str(table), client=client)
        pids = client.run(os.getpid)
    assert len(set(pids.values())) == 2 and os.getpid() not in pids.values()
    check_summary(frame)
    pandas.testing.assert_frame_equal(without_seconds(frame),
                                      without_seconds(quarn.batch(str(table))))


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise TimeoutError(what)
        time.sleep(0.1)


def test_scheduler_and_workers_started_as_separate_processes(table, tmp_path):
    distributed = pytest.importorskip("distributed")
    scheduler_file = tmp_path / "scheduler.json"
    python = sys.executable
    env = dict(os.environ)
    common = ["--no-dashboard"]
    processes = []
    try:
        processes.append(subprocess.Popen(
            [python, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
             "--port", "0", "--scheduler-file", str(scheduler_file), "--idle-timeout", "120"]
            + common, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(scheduler_file.exists, 60, "the scheduler did not start")
        for k in range(2):
            processes.append(subprocess.Popen(
                [python, "-m", "distributed.cli.dask_worker", "--scheduler-file",
                 str(scheduler_file), "--host", "127.0.0.1", "--nthreads", "1",
                 "--nworkers", "1", "--death-timeout", "60",
                 "--local-directory", str(tmp_path / f"worker{k}")] + common,
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        address = json.loads(scheduler_file.read_text())["address"]
        assert address.startswith("tcp://127.0.0.1:")
        with distributed.Client(address, timeout=60) as client:
            client.wait_for_workers(2, timeout=60)
            frame = quarn.batch(str(table), client=client)
            pids = client.run(os.getpid)
        assert len(pids) == 2 and os.getpid() not in pids.values()
        check_summary(frame)
    finally:
        for p in processes:
            p.terminate()
        for p in processes:
            try:
                p.wait(timeout=30)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


def test_observations_give_score_columns(table, tmp_path):
    (tmp_path / "ice.csv").write_text("step,event\n6000,ice_off\n16000,ice_on\n")
    rows = [{"name": "scored", "par": str(table.parent / "par.inf"),
             "obs_ice": str(tmp_path / "ice.csv")},
            {"name": "plain", "par": str(table.parent / "par.inf")}]
    frame = quarn.batch(rows)
    names = list(frame.columns)
    first = names.index("mean_mixed_layer_depth_m") + 1
    assert names[first:first + 5] == ["surface_n", "surface_bias", "surface_rmse",
                                      "surface_mae", "surface_nse"]
    assert names[-10:] == ["profile_n", "profile_bias", "profile_rmse", "profile_mae",
                           "profile_nse", "thermocline_depth_n", "thermocline_depth_bias",
                           "thermocline_depth_rmse", "thermocline_depth_mae",
                           "thermocline_depth_nse"]
    assert frame["ice_days_n"][0] == 2
    assert frame["surface_n"][0] == 0
    assert pandas.isna(frame["surface_rmse"][0])
    assert frame["ice_days_rmse"][0] >= 0
    assert pandas.isna(frame["ice_days_n"][1])  # no observation files: no scores


@pytest.mark.parametrize("threads", [-1, 0, 1.5, True, "2"])
def test_a_bad_thread_count_is_an_input_error_naming_it(table, threads):
    with pytest.raises(quarn.InputError) as caught:
        quarn.batch(str(table), threads=threads)
    assert caught.value.field == "threads"
    assert "threads: expected None or a whole number from 1" in str(caught.value)


def test_a_run_of_no_step_is_marked(table, tmp_path):
    lines = (table.parent / "par.inf").read_bytes().split(b"\r\n")
    lines[0] = b"-5"
    (tmp_path / "par.inf").write_bytes(b"\r\n".join(lines))
    shutil.copy(table.parent / "forcing_typeB.txt", tmp_path / "forcing_typeB.txt")
    frame = quarn.batch([{"name": "none", "par": "par.inf"}], base_folder=str(tmp_path))
    assert list(frame["status"]) == ["no_steps"]
    assert frame["steps"][0] == 0
    assert "made no step" in frame["message"][0]


def test_a_byte_order_mark_before_the_header_is_let_through(table, tmp_path):
    path = tmp_path / "runs.csv"
    path.write_bytes(b"\xef\xbb\xbfname,par\r\nplain," + str(table.parent / "par.inf").encode()
                     + b"\r\n")
    frame = quarn.batch(str(path), threads=1)
    assert list(frame["name"]) == ["plain"]
    assert list(frame["status"]) == ["ok"]


def test_a_path_with_a_nul_byte_is_refused_not_cut(table, tmp_path):
    with pytest.raises(quarn.InputError, match="NUL byte"):
        quarn.batch([{"name": "a", "par": "par.inf\0junk"}], base_folder=str(table.parent))
    with pytest.raises(quarn.InputError, match="NUL byte"):
        quarn.batch([{"name": "a", "par": "par.inf"}], base_folder=str(table.parent) + "\0x")
    with pytest.raises(quarn.InputError, match="NUL byte"):
        quarn.batch([{"name": "a", "par": "par.inf"}], base_folder=str(table.parent),
                    results_folder=str(tmp_path) + "\0x")
    assert not (tmp_path / "a").exists()
    assert os.listdir(tmp_path) == []


def test_a_results_folder_another_batch_writes_into_is_refused(table, tmp_path):
    out = tmp_path / "out"
    held = quarn._quarn.BatchFolderLock(str(out))
    try:
        with pytest.raises(quarn.InputError, match="writing into this folder") as caught:
            quarn.batch(str(table), results_folder=str(out), threads=1)
        assert caught.value.file == str(out / ".quarn.lock")
        assert not (out / "plain").exists()
        program = subprocess.run([os.path.join(RUN_DIR, "quarn-batch"), str(table), "--out",
                                  str(out)], capture_output=True, text=True)
        assert program.returncode == 2
        assert str(out / ".quarn.lock") in program.stderr
    finally:
        held.release()
    frame = quarn.batch(str(table), results_folder=str(out), threads=1)
    assert (out / "plain" / "forcing.txt").exists()
    assert list(frame["status"])[0] == "ok"
