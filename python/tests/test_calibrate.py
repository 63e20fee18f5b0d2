# quarn.calibrate: the same search as quarn-calibrate, its result as a typed record that
# also answers the keys of the dict it was before.
import csv
import dataclasses
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

import pandas
import pytest

import quarn
from conftest import RUN_DIR, SAMPLE


@pytest.fixture
def config(tmp_path):
    """The sample year, observations 0.5 C above its own surface temperature."""
    lake = tmp_path / "lake"
    lake.mkdir()
    shutil.copy(SAMPLE / "par.inf", lake)
    shutil.copy(SAMPLE / "forcing_typeB.txt", lake)
    results = quarn.run(quarn.read_parameters(lake / "par.inf"), lake / "forcing_typeB.txt")
    mixed = results["MixedLayer"]
    rows = ["step,depth_m,temp_C"] + [f"{s + 1},0,{mixed[s] + 0.5:.3f}" for s in range(0, len(mixed), 48)]
    (tmp_path / "obs.csv").write_text("\n".join(rows) + "\n")
    path = tmp_path / "calibrate.yaml"
    path.write_text(
        "run: lake\nobservations:\n  temperature: obs.csv\nperiods:\n  calibration: [1, 12000]\n"
        "  validation: [12001, 17520]\nobjective:\n  surface_rmse: 1\nparameters:\n"
        "  wind_factor: [0.6, 1.5]\n  air_temperature_offset: [-1, 2]\n  transparency: [0, 2]\n"
        "evaluations: 60\nseed: 4\nthreads: 2\noutput: out\n")
    return path


def test_calibrate_returns_the_best_set_of_the_log(config):
    r = quarn.calibrate(config)
    assert set(r["parameters"]) == {"wind_factor", "air_temperature_offset", "transparency"}
    assert r["objective"] < r["uncalibrated"]["objective"]
    assert r["scores"]["calibration"]["surface_rmse"] == pytest.approx(r["objective"])
    assert r["uncalibrated"]["parameters"] == {"wind_factor": 1, "air_temperature_offset": 0,
                                               "transparency": 0}
    assert r["scores"]["calibration"]["surface_n"] > 100
    # Only groups with observations are scored; the NSE of a single-valued group is None.
    assert "ice_days_rmse" not in r["scores"]["validation"]
    assert r["scores"]["validation"]["surface_n"] > 50
    with open(config.parent / "out" / "evaluations.csv") as f:
        rows = list(csv.DictReader(f))
    assert len(rows) == r["evaluations"] + 1
    best = min(rows[1:], key=lambda row: (float(row["objective"]), int(row["index"])))
    assert int(best["index"]) == r["evaluation"]
    assert float(best["wind_factor"]) == r["parameters"]["wind_factor"]
    assert float(best["cal_surface_rmse"]) == pytest.approx(r["scores"]["calibration"]["surface_rmse"], rel=1e-5)
    # The warnings are the report's.
    report = (config.parent / "out" / "report.html").read_text(encoding="utf-8")
    assert report.count('<p class="warning">') == len(r["warnings"])
    for w in r["warnings"]:
        assert "<p class=\"warning\">Warning: " + w.replace(">", "&gt;") + "</p>" in report
    # The output folder reproduces the best run with the model program.
    out = config.parent / "out"
    expected = (out / "Temperature.txt").read_bytes()
    rerun = config.parent / "rerun"
    rerun.mkdir()
    shutil.copy(out / "par.inf", rerun)
    shutil.copy(out / "forcing_typeB.txt", rerun)
    subprocess.run([str(RUN_DIR / "1qn")], cwd=rerun, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True)
    assert (rerun / "Temperature.txt").read_bytes() == expected


def test_calibrate_returns_a_typed_result_with_data_frames(config, tmp_path):
    r = quarn.calibrate(config, evaluations=20, output=tmp_path / "typed")
    assert dataclasses.is_dataclass(r) and isinstance(r, quarn.CalibrationResult)
    assert (r.parameters, r.objective, r.evaluation) == (r["parameters"], r["objective"],
                                                         r["evaluation"])
    assert list(r.scores.index) == ["calibration", "validation"]
    assert r.scores.loc["calibration", "surface_rmse"] == pytest.approx(r.objective)
    assert r.scores.loc["validation", "surface_n"] == r["scores"]["validation"]["surface_n"]
    assert "ice_days_rmse" not in r.scores.columns  # only groups with observations
    assert r.uncalibrated_scores.loc["calibration", "surface_rmse"] == \
        pytest.approx(r.uncalibrated_objective)
    assert r.uncalibrated_parameters == r["uncalibrated"]["parameters"]
    assert r.evaluation_count == r["evaluations"] == 20
    with open(tmp_path / "typed" / "evaluations.csv") as f:
        rows = list(csv.DictReader(f))
    assert isinstance(r.evaluations, pandas.DataFrame)
    assert len(r.evaluations) == r.evaluation_count + 1 == len(rows)
    assert list(r.evaluations.columns) == list(rows[0])
    logged = r.evaluations[r.evaluations["index"] == r.evaluation].iloc[0]
    assert logged["wind_factor"] == r.parameters["wind_factor"]
    assert logged["objective"] == pytest.approx(r.objective, rel=1e-9)
    assert r.output == r["output"] and (tmp_path / "typed" / "report.html").exists()


def test_overrides_and_threads(config, tmp_path):
    one = quarn.calibrate(config, threads=1, evaluations=30, output=tmp_path / "one")
    many = quarn.calibrate(config, threads=4, evaluations=30, output=tmp_path / "many")
    assert one["threads"] == 1 and many["threads"] == 4
    assert one["parameters"] == many["parameters"] and one["objective"] == many["objective"]
    assert (tmp_path / "one" / "evaluations.csv").read_text() == \
        (tmp_path / "many" / "evaluations.csv").read_text()
    other_seed = quarn.calibrate(config, evaluations=30, seed=99, output=tmp_path / "seed")
    assert (tmp_path / "seed" / "evaluations.csv").read_text() != \
        (tmp_path / "one" / "evaluations.csv").read_text()
    assert other_seed["planned"] == one["planned"]


def test_configuration_mistakes_raise_input_error_with_the_line(config):
    config.write_text(config.read_text().replace("wind_factor: [0.6, 1.5]", "wind_factr: [0.6, 1.5]"))
    with pytest.raises(quarn.InputError) as error:
        quarn.calibrate(config)
    assert error.value.line == 10
    assert error.value.file == str(config)
    assert "wind_factr" in str(error.value)


def test_ctrl_c_stops_writes_and_raises_keyboard_interrupt(config):
    script = ("import sys, quarn\n"
              "try:\n"
              "    quarn.calibrate(sys.argv[1], evaluations=1000000)\n"
              "except KeyboardInterrupt:\n"
              "    print('interrupted')\n"
              "    sys.exit(3)\n")
    process = subprocess.Popen([sys.executable, "-c", script, str(config)], env=dict(os.environ),
                               stdout=subprocess.PIPE, text=True)
    log = config.parent / "out" / "evaluations.csv"
    deadline = time.time() + 60
    while time.time() < deadline and not (log.exists() and log.read_text().count("\n") > 10):
        time.sleep(0.05)
    process.send_signal(signal.SIGINT)
    out, _ = process.communicate(timeout=60)
    assert process.returncode == 3 and "interrupted" in out
    assert (config.parent / "out" / "par.inf").exists()
    assert "stopped before its end" in (config.parent / "out" / "report.html").read_text(encoding="utf-8")


def test_scores_give_whole_counts_and_none_where_undefined(config, tmp_path):
    # One observation below the surface: a group of one value has no NSE, and the validation
    # period, without such an observation, has none of that group's scores.
    obs = config.parent / "obs.csv"
    obs.write_text(obs.read_text() + "100,5,4.0\n")
    r = quarn.calibrate(config, evaluations=2, threads=1, output=tmp_path / "few")
    calibration, validation = r["scores"]["calibration"], r["scores"]["validation"]
    for scores in (calibration, validation):
        assert type(scores["surface_n"]) is int and type(scores["mixed_layer_n"]) is int
    assert calibration["mixed_layer_n"] == 1 and calibration["mixed_layer_nse"] is None
    assert isinstance(calibration["mixed_layer_rmse"], float)
    assert validation["mixed_layer_n"] == 0
    assert all(validation[f"mixed_layer_{s}"] is None for s in ("bias", "rmse", "mae", "nse"))
    assert type(r["evaluations"]) is int


@pytest.mark.parametrize("change", [dict(evaluations=0), dict(evaluations=-3), dict(threads=-1),
                                    dict(evaluations=1000001), dict(evaluations=2**62)])
def test_a_calibration_of_no_evaluation_is_refused(config, tmp_path, change):
    with pytest.raises(ValueError):
        quarn.calibrate(config, output=tmp_path / "none", **change)
    assert not (tmp_path / "none").exists()


SVG = "{http://www.w3.org/2000/svg}"


def unmap(svg, x, y):
    """Pixel to (x value, y value) by the chart's own mapping attributes (data-y-min at the
    bottom edge, data-y-max at the top), and the size of a pixel on each axis."""
    left, top, width, height = map(float, svg.get("data-plot").split())
    x_min, x_max = float(svg.get("data-x-min")), float(svg.get("data-x-max"))
    y_min, y_max = float(svg.get("data-y-min")), float(svg.get("data-y-max"))
    return (x_min + (x - left) / width * (x_max - x_min),
            y_max - (y - top) / height * (y_max - y_min),
            abs(x_max - x_min) / width, abs(y_max - y_min) / height)


def profile_charts(html):
    charts = {}
    for block in re.findall(r"<svg\b.*?</svg>", html, flags=re.S):
        svg = ET.fromstring(block)
        title = svg.find(SVG + "title").text
        found = re.fullmatch(r"Profile at step (\d+) \((calibration|validation) period\)", title)
        if found:
            charts[int(found.group(1))] = (found.group(2), svg)
    return charts


def expected_profile_steps(rows, first, last):
    """The report's rule: steps with two depths or more; up to four, else the one nearest to
    each of four evenly spaced steps from the first to the last (the earlier on a tie)."""
    depths = {}
    for step, depth, _ in rows:
        if first <= step <= last:
            depths.setdefault(step, set()).add(depth)
    steps = sorted(s for s, d in depths.items() if len(d) > 1)
    if len(steps) <= 4:
        return steps
    chosen = []
    for k in range(4):
        target = steps[0] + (steps[-1] - steps[0]) * k / 3
        best = min(steps, key=lambda s: (abs(s - target), s))
        if best not in chosen:
            chosen.append(best)
    return chosen


def test_report_profiles_draw_temperature_at_of_the_best_run(tmp_path):
    """Observations at depth 0.3 C above the sample year's own profile, every 700 lines; the
    report draws the profiles of four dates of each period, the modelled lines being
    temperature_at of the uncalibrated and of the best run at the drawn depths."""
    lake = tmp_path / "lake"
    lake.mkdir()
    shutil.copy(SAMPLE / "par.inf", lake)
    shutil.copy(SAMPLE / "forcing_typeB.txt", lake)
    parameters = quarn.read_parameters(lake / "par.inf")
    before = quarn.run(parameters, lake / "forcing_typeB.txt")
    depths = [0.0, 2.0, 5.0, 9.0, 14.0, parameters.lake_depth - 0.5]
    model = before.temperature_at(depths)
    rows = [(s, z, model[s - 1, k] + 0.3) for s in range(1, len(before) + 1, 700)
            for k, z in enumerate(depths)]
    rows.append((350, 3.0, 1.5))  # a lone observation is no profile
    (tmp_path / "obs.csv").write_text(
        "step,depth_m,temp_C\n" + "".join(f"{s},{z!r},{t!r}\n" for s, z, t in rows))
    config = tmp_path / "calibrate.yaml"
    config.write_text(
        "run: lake\nobservations:\n  temperature: obs.csv\nperiods:\n  calibration: [1, 9000]\n"
        "  validation: [9001, 17520]\nobjective:\n  profile_rmse: 1\nparameters:\n"
        "  wind_factor: [0.6, 1.5]\n  shortwave_factor: [0.9, 1.1]\n"
        "evaluations: 30\nseed: 3\nthreads: 2\noutput: out\n")
    r = quarn.calibrate(config)
    out = tmp_path / "out"
    best_parameters = quarn.read_parameters(out / "par.inf")
    after = quarn.run(best_parameters, out / best_parameters.forcing_file)
    assert r["parameters"]["wind_factor"] != 1
    html = (out / "report.html").read_text(encoding="utf-8")
    charts = profile_charts(html)
    expected = {s: "calibration" for s in expected_profile_steps(rows, 1, 9000)}
    expected.update({s: "validation" for s in expected_profile_steps(rows, 9001, 17520)})
    assert {s: period for s, (period, _) in charts.items()} == expected
    assert len(expected) == 8
    # Validation first, as in every table.
    order = [int(s) for s in re.findall(r"<title>Profile at step (\d+) \(", html)]
    assert order[:4] == sorted(s for s, p in expected.items() if p == "validation")
    for step, (_, svg) in charts.items():
        for name, results in (("before", before), ("after", after)):
            (line,) = [p for p in svg.iter(SVG + "polyline") if p.get("data-name") == name]
            points = [unmap(svg, *map(float, pair.split(",")))
                      for pair in line.get("points").split()]
            assert len(points) > 30
            # Down from the top of the water to the bottom.
            assert abs(points[0][1]) < 1e-3 and abs(points[-1][1] - parameters.lake_depth) < 1e-3
            drawn_depths = [max(0.0, z) for _, z, _, _ in points]
            exact = results.temperature_at(drawn_depths)[step - 1]
            # The depth read back is off by up to 1/1000 pixel: allow for the profile's slope.
            slope = results.temperature_at([z + 0.01 for z in drawn_depths])[step - 1] - exact
            for (t, _, t_pixel, z_pixel), m, dm in zip(points, exact, slope):
                tolerance = 0.0006 * (t_pixel + abs(dm) / 0.01 * z_pixel) + 1e-9
                assert abs(t - m) <= tolerance, (step, name, t, m)
        (group,) = [g for g in svg.iter(SVG + "g") if g.get("data-name") == "observed"]
        drawn = sorted(unmap(svg, float(c.get("cx")), float(c.get("cy")))[:2]
                       for c in group.iter(SVG + "circle"))
        observed = sorted((t, z) for s, z, t in rows if s == step)
        assert len(drawn) == len(observed)
        for (t, z), (ot, oz) in zip(drawn, observed):
            assert abs(t - ot) < 1e-3 and abs(z - oz) < 1e-3


def test_a_folder_another_program_holds_is_refused(config, tmp_path):
    """quarn.calibrate takes the output folder's lock as quarn-calibrate does: while another
    program holds it (here this process, as 1qn would), the call raises InputError naming the
    lock file and writes nothing; once it is free the calibration runs."""
    out = tmp_path / "locked"
    out.mkdir()
    with open(out / ".quarn.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        with pytest.raises(quarn.InputError, match="locked/.quarn.lock: a model run"):
            quarn.calibrate(config, evaluations=4, threads=1, output=out)
        assert sorted(p.name for p in out.iterdir()) == [".quarn.lock"]
    r = quarn.calibrate(config, evaluations=4, threads=1, output=out)
    assert r["evaluations"] == 4 and (out / "par.inf").exists()
