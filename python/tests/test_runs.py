# Runs in memory against the model program, bad records, threads.
import os
import shutil
import subprocess
import threading

import numpy as np
import pytest

import quarn
from conftest import DATA, RUN_DIR, SAMPLE

RESULT_FILES = ("Temperature.txt", "Depth.txt", "Flux.txt")
CASES = {
    "B": (SAMPLE / "par.inf", SAMPLE / "forcing_typeB.txt"),
    "A": (DATA / "model" / "par_sample_year_type_a.inf", SAMPLE / "forcing_typeA.txt"),
}


def program_folder(tmp_path, par, forcing, name="program"):
    folder = tmp_path / name
    folder.mkdir()
    shutil.copy(par, folder / "par.inf")
    shutil.copy(forcing, folder / forcing.name)
    return folder


def run_program(folder):
    done = subprocess.run([str(RUN_DIR / "1qn")], cwd=folder, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, check=False)
    return done.returncode, done.stdout.splitlines()


@pytest.mark.parametrize("kind", ["A", "B"])
def test_run_writes_the_files_of_the_model_program(tmp_path, kind):
    par, forcing = CASES[kind]
    folder = program_folder(tmp_path, par, forcing)
    status, lines = run_program(folder)
    assert status == 0 and lines[-1] == " Quarn finish"

    results = quarn.run(quarn.read_parameters(par), quarn.read_forcing(forcing, kind))
    results.write(tmp_path)
    for name in RESULT_FILES:
        assert (tmp_path / name).read_bytes() == (folder / name).read_bytes(), name
    assert results.steps_done == len(lines) - 1


def test_run_folder_acts_as_the_program_there(tmp_path):
    par, forcing = CASES["B"]
    program = program_folder(tmp_path, par, forcing)
    status, lines = run_program(program)
    library = program_folder(tmp_path, par, forcing, "library")
    outcome = quarn.run_folder(library)
    assert (outcome.status, outcome.messages) == (status, lines)
    for name in RESULT_FILES:
        assert (library / name).read_bytes() == (program / name).read_bytes(), name


@pytest.mark.parametrize("par, forcing", [
    ("bad/par_for_bad_value_line3.inf", "bad/forcing_bad_value_line3.txt"),
    ("bad/par_for_dew_point_minus_244.inf", "bad/forcing_dew_point_minus_244_line4.txt"),
])
def test_run_folder_stops_as_the_program_does(tmp_path, par, forcing):
    program = program_folder(tmp_path, DATA / par, DATA / forcing)
    status, lines = run_program(program)
    library = program_folder(tmp_path, DATA / par, DATA / forcing, "library")
    outcome = quarn.run_folder(library)
    assert status == 1
    assert (outcome.status, outcome.messages) == (status, lines)
    for name in RESULT_FILES:
        assert (library / name).read_bytes() == (program / name).read_bytes(), name


def test_the_forcing_file_named_by_par_inf_is_taken_from_its_folder(tmp_path, monkeypatch):
    folder = program_folder(tmp_path, SAMPLE / "par.inf", SAMPLE / "forcing_typeB.txt")
    p = quarn.read_parameters(folder / "par.inf").replace(step_count=50)
    monkeypatch.chdir(tmp_path)  # no forcing file here: the run must look beside par.inf
    assert np.array_equal(quarn.run(p)["Surfmod"],
                          quarn.run(p, folder / "forcing_typeB.txt")["Surfmod"])
    made = quarn.Parameters(step_count=5, forcing_file="forcing_typeB.txt")  # no folder
    with pytest.raises(quarn.InputError) as caught:
        quarn.run(made)
    assert caught.value.file == "forcing_typeB.txt"


def test_columns_and_pandas(sample):
    p = quarn.read_parameters(sample / "par.inf").replace(step_count=99)
    results = quarn.run(p, quarn.read_forcing(sample / "forcing_typeB.txt", "B"))
    assert len(results) == 100
    assert results["step"][0] == 1 and results["step"][-1] == 100
    assert results["Surfmod"][0] == pytest.approx(0.5)  # initial mixed-layer temperature
    assert "LW Net" in results and "Botsedmax" not in results
    frame = results.to_pandas(names="file")
    assert list(frame.columns) == results.names
    assert np.array_equal(frame["Latent"].to_numpy(), results["Latent"])
    with pytest.raises(ValueError):
        results["no such column"]


def test_adjustments_change_the_run_and_a_path_gives_the_array_run(sample):
    p = quarn.read_parameters(sample / "par.inf").replace(step_count=2000)
    forcing = quarn.read_forcing(sample / "forcing_typeB.txt", "B")
    plain = quarn.run(p, forcing)
    assert np.array_equal(quarn.run(p, sample / "forcing_typeB.txt")["Total"],
                          plain["Total"])
    windy = quarn.run(p, forcing, wind_factor=1.5)
    assert not np.array_equal(windy["Sensible"], plain["Sensible"])
    summary = quarn.run_summary(p, forcing)
    assert summary.steps == 2001
    assert summary.max_surface_temp_c == plain["Surfmod"].max()


BAD_RECORDS = [
    # fixture, kind, line of the bad record, field, steps done before it
    ("bad/forcing_bad_value_line3.txt", "B", 3, "air temperature", 2),
    ("bad/forcing_text_header.txt", "B", 1, "step number", 0),
    ("bad/forcing_dew_point_minus_244_line4.txt", "A", 4, "air humidity", 3),
]


@pytest.mark.parametrize("fixture, kind, line, field, steps", BAD_RECORDS)
def test_a_bad_record_stops_the_run_with_its_line(fixture, kind, line, field, steps):
    p = quarn.Parameters(step_count=5, forcing_type=1 if kind == "B" else 2)
    with pytest.raises(quarn.InputError) as caught:
        quarn.run(p, DATA / fixture)
    error = caught.value
    assert error.steps_done == steps
    assert error.results.steps_done == steps
    assert len(error.results["Surfmod"]) == steps
    assert (error.line, error.field) == (line, field)
    assert error.file.endswith(os.path.basename(fixture))


def test_a_record_in_memory_is_named_by_its_index(sample):
    p = quarn.read_parameters(sample / "par.inf").replace(step_count=20)
    forcing = quarn.read_forcing(sample / "forcing_typeB.txt", "B")[:21].copy()
    short = forcing[:10].copy()
    forcing["wind_speed"][7] = np.inf
    with pytest.raises(quarn.InputError) as caught:
        quarn.run(p, forcing)
    assert (caught.value.line, caught.value.record, caught.value.field) == (0, 8, "wind speed")
    assert (caught.value.steps_done, caught.value.results) == (None, None)  # refused, not run
    with pytest.raises(quarn.InputError) as caught:
        quarn.run(p, short)  # too short: the run stops at the 11th record it needs
    assert (caught.value.line, caught.value.record, caught.value.steps_done) == (0, 11, 10)
    with pytest.raises(quarn.InputError) as caught:
        quarn.run(p, forcing[["step", "wind_speed"]])
    assert caught.value.field == "columns"


def test_threads_give_the_results_of_one_thread(sample):
    base = quarn.read_parameters(sample / "par.inf")
    forcing = quarn.read_forcing(sample / "forcing_typeB.txt", "B")
    lakes = [base.replace(lake_depth=d, initial_ml_depth=d / 2) for d in (5, 8, 12, 21, 30, 45)]
    serial = [quarn.run(p, forcing)["Surfmod"] for p in lakes]
    parallel = [None] * len(lakes)

    def work(i):
        parallel[i] = quarn.run(lakes[i], forcing)["Surfmod"]

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(lakes))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for a, b in zip(serial, parallel):
        assert np.array_equal(a, b)
