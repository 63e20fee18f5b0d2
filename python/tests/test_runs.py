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
    # Both left the mark of a run that stopped, with the same text.
    note = quarn.unfinished_run(library)
    assert note.startswith("The run stopped at step ")
    assert (library / "Unfinished.txt").read_bytes() == (program / "Unfinished.txt").read_bytes()


def test_a_finished_run_leaves_no_mark(tmp_path):
    folder = program_folder(tmp_path, *CASES["B"])
    (folder / "par.inf").write_bytes((folder / "par.inf").read_bytes().replace(b"17519", b"30", 1))
    assert quarn.unfinished_run(folder) is None
    (folder / "Unfinished.txt").write_text("A run of the model started here\r\n")
    assert quarn.unfinished_run(folder) == "A run of the model started here"
    assert quarn.run_folder(folder).status == 0
    assert quarn.unfinished_run(folder) is None and not (folder / "Unfinished.txt").exists()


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
    frame = results.to_pandas()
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


def sample_run(sample, steps=20):
    p = quarn.read_parameters(sample / "par.inf").replace(step_count=steps)
    forcing = quarn.read_forcing(sample / "forcing_typeB.txt", "B")[: steps + 1].copy()
    return p, forcing


@pytest.mark.parametrize("change, line, field, found", [
    # What the model program refuses, refused at the run with the program's message.
    (dict(sediment_depth=-1), 7, "bottom sediment depth", '"-1"'),
    (dict(sediment_depth=0), 7, "bottom sediment depth", '"0"'),
    (dict(sediment_depth=1e308), 7, "bottom sediment depth", '"1e+308"'),
    (dict(transparency=7), 13, "transparency", '"7"'),
    (dict(initial_profile=1, initial_ice_temp_c=1e308), 28, "initial ice temperature", '"1e+308"'),
])
def test_parameters_the_program_refuses_are_refused(sample, tmp_path, change, line, field, found):
    p, forcing = sample_run(sample)
    p = p.replace(**change)
    with pytest.raises(quarn.InputError) as caught:
        quarn.run(p, forcing)
    error = caught.value
    assert (error.line, error.field, error.found) == (line, field, found)
    # The model program says the same of the same file.
    folder = program_folder(tmp_path, sample / "par.inf", sample / "forcing_typeB.txt")
    p.write(folder / "par.inf")
    done = subprocess.run([str(RUN_DIR / "1qn")], cwd=folder, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, check=False)
    assert done.returncode != 0
    assert str(error).replace(str(sample / "par.inf"), "par.inf") in done.stderr


@pytest.mark.parametrize("adjustment, message", [
    (dict(wind_factor=-1), 'wind_factor: expected a factor of 0 or more, found "-1"'),
    (dict(shortwave_factor=-0.5), 'shortwave_factor: expected a factor of 0 or more, found "-0.5"'),
])
def test_adjustments_the_batch_refuses_are_refused(sample, adjustment, message):
    p, forcing = sample_run(sample)
    for source in (forcing, sample / "forcing_typeB.txt"):
        with pytest.raises(quarn.InputError) as caught:
            quarn.run(p, source, **adjustment)
        assert str(caught.value) == "forcing adjustments: " + message


@pytest.mark.parametrize("column, value, field, why", [
    ("wind_speed", -2.0, "wind speed", "below 0 m/s"),
    ("air_temperature", -300.0, "air temperature", "below absolute zero"),
    ("wet_bulb_temperature", -300.0, "wet-bulb temperature", "below absolute zero"),
    ("surface_temperature", -300.0, "surface temperature", "below absolute zero"),
    ("global_radiation", 1e308, "global radiation", "beyond 10000 W/m2"),
])
def test_an_impossible_record_stops_the_run_at_its_step(sample, column, value, field, why):
    p, forcing = sample_run(sample)
    forcing[column][6] = value
    with pytest.raises(quarn.InputError) as caught:
        quarn.run(p, forcing)
    error = caught.value
    assert (error.record, error.field, error.steps_done) == (7, field, 6)
    assert len(error.results["Surfmod"]) == 6
    assert f"step 7: the {field} of this forcing record is " in str(error)
    assert why in str(error)


def test_an_offset_that_makes_a_record_impossible_is_refused_the_same_way(sample):
    p, forcing = sample_run(sample)
    with pytest.raises(quarn.InputError) as caught:
        quarn.run(p, forcing, air_temperature_offset=-300)
    assert caught.value.steps_done == 0
    assert "step 1: the air temperature of this forcing record is -307.5 C, below absolute zero" \
        in str(caught.value)


def test_the_sign_of_the_air_temperature_offset(sample):
    # An offset of +2 K is the forcing 2 degrees warmer, not colder.
    p, forcing = sample_run(sample, 200)
    warmer = forcing.copy()
    warmer["air_temperature"] += 2
    assert np.array_equal(quarn.run(p, forcing, air_temperature_offset=2)["Sensible"],
                          quarn.run(p, warmer)["Sensible"])
    assert not np.array_equal(quarn.run(p, forcing, air_temperature_offset=-2)["Sensible"],
                              quarn.run(p, warmer)["Sensible"])


@pytest.mark.parametrize("records, text", [
    (np.zeros((21, 7), dtype=complex), "complex128"),
    (np.zeros((21, 7), dtype=bool), "bool"),
    (np.full((21, 7), "1"), "<U1"),
])
def test_arrays_that_are_not_real_numbers_are_refused(sample, records, text):
    p, _ = sample_run(sample)
    with pytest.raises(ValueError) as caught:
        quarn.run(p, records)
    assert str(caught.value) == \
        f"forcing: expected real numbers (floats or integers), not an array of {text}"


@pytest.mark.parametrize("records", [np.zeros(7), [1.0, 2.0, 3.0], np.float64(3)])
def test_records_not_in_rows_raise_the_documented_error(sample, records):
    p, _ = sample_run(sample)
    with pytest.raises(ValueError) as caught:
        quarn.run(p, records)
    assert str(caught.value) == "forcing: expected records in rows (a 2-dimensional array)"


def test_a_file_of_the_other_type_is_refused_at_its_first_line(sample):
    for path, kind, found, other in ((sample / "forcing_typeB.txt", "A", 7, "B"),
                                     (sample / "forcing_typeA.txt", "B", 5, "A")):
        with pytest.raises(quarn.InputError) as caught:
            quarn.read_forcing(path, kind)
        assert (caught.value.line, caught.value.file) == (1, str(path))
        assert f"the line holds {found} values, a record of Type {other}, but the file is read " \
               f"as Type {kind}" in str(caught.value)


def test_counts_are_whole_numbers(sample):
    p, forcing = sample_run(sample)
    results = quarn.run(p, forcing)
    for count in (results.steps_done, results.summary.steps, len(results)):
        assert type(count) is int


@pytest.mark.parametrize("make", ["fifo", "folder", "link"])
def test_writers_refuse_a_target_that_is_not_a_plain_file(sample, tmp_path, make):
    target = tmp_path / "target.txt"
    outside = tmp_path / "outside.txt"
    outside.write_text("kept")
    if make == "fifo":
        os.mkfifo(target)
    elif make == "folder":
        target.mkdir()
    else:
        target.symlink_to(outside)
    forcing = quarn.read_forcing(sample / "forcing_typeB.txt", "B")[:3]
    for write in (lambda: quarn.write_forcing(forcing, target, "B"),
                  lambda: quarn.Parameters().write(target)):
        with pytest.raises(quarn.InputError) as caught:
            write()
        assert caught.value.file == str(target)
        assert ("symbolic link" if make == "link" else "not a plain file") in str(caught.value)
    assert target.is_symlink() if make == "link" else not target.is_file()
    assert outside.read_text() == "kept"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["outside.txt", "target.txt"]


def test_a_run_on_a_file_of_the_other_type_is_refused(sample):
    p = quarn.Parameters(step_count=5, forcing_type=2)  # Type A
    with pytest.raises(quarn.InputError) as caught:
        quarn.run(p, sample / "forcing_typeB.txt")
    assert caught.value.line == 1
    assert "a record of Type B, but the file is read as Type A" in str(caught.value)
