"""quarn-calibrate as a program: its report page (SVG parsed as XML, plotted points against
the runs), Ctrl-C, and its messages for bad arguments."""
import os
import pathlib
import re
import shutil
import signal
import subprocess
import time
import xml.etree.ElementTree as ET

import pytest

SOURCE = pathlib.Path(os.environ["QUARN_SOURCE_DIR"])
RUN_DIR = pathlib.Path(os.environ["QUARN_RUN_DIR"])
CALIBRATE = RUN_DIR / "quarn-calibrate"
SVG = "{http://www.w3.org/2000/svg}"


def result_column(path, column):
    """Values of a result file column (1-based, step first) by step."""
    values = {}
    for line in pathlib.Path(path).read_text().splitlines()[1:]:
        fields = line.split()
        values[int(fields[0])] = float(fields[column - 1])
    return values


def run_1qn(folder):
    subprocess.run([str(RUN_DIR / "1qn")], cwd=folder, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True)


@pytest.fixture
def lake(tmp_path):
    """The sample year with observations: the uncalibrated run's surface temperature + 0.8 C
    every day, and its ice dates; a configuration that varies the wind and short-wave factors."""
    run = tmp_path / "lake"
    run.mkdir()
    shutil.copy(SOURCE / "sample" / "forcing_typeB.txt", run)
    shutil.copy(SOURCE / "sample" / "par.inf", run)
    base = tmp_path / "base"
    shutil.copytree(run, base)
    run_1qn(base)
    mixed = result_column(base / "Temperature.txt", 6)
    rows = ["step,depth_m,temp_C,source"]
    rows += [f"{s},0.5,{mixed[s] + 0.8:.2f},model" for s in range(1, len(mixed) + 1, 48)]
    (tmp_path / "obs.csv").write_text("\n".join(rows) + "\n")
    ice = result_column(base / "Depth.txt", 3)
    off = next(s for s in sorted(ice) if s > 100 and ice[s] == 0)
    (tmp_path / "ice.csv").write_text(f"step,event\n30,ice_on\n{off - 200},ice_off\n")
    (tmp_path / "thickness.csv").write_text("step,total_ice_cm\n2000,35\n")
    (tmp_path / "calibrate.yaml").write_text(
        "run: lake\nobservations:\n  temperature: obs.csv\n  ice: ice.csv\n"
        "  ice_thickness: thickness.csv\nperiods:\n  calibration: [1, 10000]\n"
        "  validation: [10001, 17520]\nobjective:\n  surface_rmse: 1\n  ice_days_rmse: 0.05\n"
        "parameters:\n  wind_factor: [0.6, 1.5]\n  shortwave_factor: [0.8, 1.2]\n"
        "evaluations: 40\nseed: 2\nthreads: 2\noutput: out/\n")
    return tmp_path


def svg_charts(html):
    blocks = re.findall(r"<svg\b.*?</svg>", html, flags=re.S)
    return [ET.fromstring(block) for block in blocks]


def chart(html, title_start):
    """The one chart whose title starts so."""
    found = [svg for svg in svg_charts(html) if svg.find(SVG + "title").text.startswith(title_start)]
    assert len(found) == 1, title_start
    return found[0]


def unmap(svg, x, y):
    """Pixel to (step, value) by the chart's own mapping attributes."""
    left, top, width, height = map(float, svg.get("data-plot").split())
    x_min, x_max = float(svg.get("data-x-min")), float(svg.get("data-x-max"))
    y_min, y_max = float(svg.get("data-y-min")), float(svg.get("data-y-max"))
    step = x_min + (x - left) / width * (x_max - x_min)
    value = y_max - (y - top) / height * (y_max - y_min)
    return step, value, (y_max - y_min) / height


def polyline(svg, name):
    lines = [p for p in svg.iter(SVG + "polyline") if p.get("data-name") == name]
    assert len(lines) == 1, name
    points = []
    for pair in lines[0].get("points").split():
        x, y = map(float, pair.split(","))
        points.append(unmap(svg, x, y))
    return points


def expect_line_matches(svg, name, column):
    points = polyline(svg, name)
    assert len(points) > 100
    for step, value, per_pixel in points:
        s = round(step)
        assert abs(step - s) < 0.05
        # The file rounds to 2 decimals, the page to 1/1000 pixel.
        assert abs(value - column[s]) <= 0.005 + per_pixel * 0.0006, (name, s, value, column[s])


def test_report_charts_show_the_runs_and_the_observations(lake):
    done = subprocess.run([str(CALIBRATE), str(lake / "calibrate.yaml")], capture_output=True,
                          text=True)
    assert done.returncode == 0, done.stderr
    out = lake / "out"
    html = (out / "report.html").read_text(encoding="utf-8")
    assert "<script" not in html
    assert re.findall(r"(?:src|href)=", html) == []
    assert "http" not in html.replace("http://www.w3.org/2000/svg", "")
    assert "<td>surface</td>" in html and "validation" in html

    surface = chart(html, "Surface water temperature")
    ice = chart(html, "Ice thickness")
    base = lake / "base"
    expect_line_matches(surface, "before", result_column(base / "Temperature.txt", 6))
    expect_line_matches(surface, "after", result_column(out / "Temperature.txt", 6))
    expect_line_matches(ice, "before", result_column(base / "Depth.txt", 3))
    expect_line_matches(ice, "after", result_column(out / "Depth.txt", 3))

    observed = {}
    for line in (lake / "obs.csv").read_text().splitlines()[1:]:
        step, _, temp, _ = line.split(",")
        observed[int(step)] = float(temp)
    groups = [g for g in surface.iter(SVG + "g") if g.get("data-name") == "observed"]
    circles = list(groups[0].iter(SVG + "circle"))
    assert len(circles) == len(observed)
    for c in circles:
        step, value, per_pixel = unmap(surface, float(c.get("cx")), float(c.get("cy")))
        assert abs(value - observed[round(step)]) <= per_pixel * 0.0006 + 1e-9

    markers = sorted(float(m.get("data-step")) for m in ice.iter(SVG + "line")
                     if m.get("class") == "marker")
    events = [int(l.split(",")[0]) for l in (lake / "ice.csv").read_text().splitlines()[1:]]
    assert markers == sorted(events)
    thickness = [g for g in ice.iter(SVG + "g") if g.get("data-name") == "observed"][0]
    (point,) = thickness.iter(SVG + "circle")
    step, value, per_pixel = unmap(ice, float(point.get("cx")), float(point.get("cy")))
    assert round(step) == 2000 and abs(value - 0.35) <= per_pixel * 0.0006 + 1e-9

    # The console's table and the log agree with the page: the best set is the log's lowest.
    log = (out / "evaluations.csv").read_text().splitlines()
    header = log[0].split(",")
    objective = header.index("objective")
    rows = [r.split(",") for r in log[1:]]
    best = min(rows[1:], key=lambda r: (float(r[objective]), int(r[0])))
    assert f"(index {best[0]} of evaluations.csv)" in html


def test_ctrl_c_stops_and_writes_what_was_found(lake):
    config = lake / "calibrate.yaml"
    config.write_text(config.read_text().replace("evaluations: 40", "evaluations: 1000000"))
    process = subprocess.Popen([str(CALIBRATE), str(config)], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    out = lake / "out"
    deadline = time.time() + 60
    while time.time() < deadline:
        log = out / "evaluations.csv"
        if log.exists() and log.read_text().count("\n") > 20:
            break
        time.sleep(0.05)
    process.send_signal(signal.SIGINT)
    stdout, stderr = process.communicate(timeout=60)
    assert process.returncode == 130
    assert "stopped by the user" in stderr
    # Plain progress lines to a pipe: a few a second at most, each a whole line.
    progress = [l for l in stdout.splitlines() if " evaluations, " in l]
    assert progress and all("/" in l and "per second" in l and "left" in l for l in progress)
    assert (out / "par.inf").exists()
    assert "stopped before its end" in (out / "report.html").read_text(encoding="utf-8")
    rows = (out / "evaluations.csv").read_text().splitlines()
    assert len(rows) > 20 and all(r.count(",") == rows[0].count(",") for r in rows
                                  if "stopped:" not in r)
    assert not [p for p in out.iterdir() if p.name.endswith(".part") or "local" in p.name]


@pytest.mark.parametrize("arguments, message, status", [
    ([], "usage: quarn-calibrate CONFIG", 2),
    (["no_such.yaml"], "no_such.yaml: cannot open the file", 1),
])
def test_bad_arguments(tmp_path, arguments, message, status):
    done = subprocess.run([str(CALIBRATE)] + arguments, cwd=tmp_path, capture_output=True, text=True)
    assert done.returncode == status
    assert message in done.stderr


def test_bad_observation_row_names_file_and_line(lake):
    (lake / "obs.csv").write_text("step,depth_m,temp_C\n5,0,4\n6,0,warm\n")
    done = subprocess.run([str(CALIBRATE), str(lake / "calibrate.yaml")], capture_output=True,
                          text=True)
    assert done.returncode == 1
    assert "obs.csv:3: temp_C: expected a number, found \"warm\"" in done.stderr
    assert not (lake / "out" / "evaluations.csv").exists()


def test_the_sediment_switch_reads_on_and_off_as_configured(lake):
    config = lake / "calibrate.yaml"
    config.write_text(config.read_text()
                      .replace("  shortwave_factor: [0.8, 1.2]\n", "  sediments: [on, off]\n")
                      .replace("evaluations: 40", "evaluations: 8"))
    done = subprocess.run([str(CALIBRATE), str(config)], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    best = (lake / "out" / "par.inf").read_text().splitlines()[18].strip()
    switch = {"1": "on", "0": "off"}[best]
    assert re.search(r"^  sediments +" + switch + "$", done.stdout, flags=re.M), done.stdout
    html = (lake / "out" / "report.html").read_text(encoding="utf-8")
    before = {"1": "on", "0": "off"}[(lake / "lake" / "par.inf").read_text().splitlines()[18].strip()]
    row = (f"<tr><td>sediments</td><td>on/off</td><td>{before}</td><td>{switch}</td>"
           "<td>on, off</td>")
    assert row in html


@pytest.mark.parametrize("output, message", [
    ("{lake}/lake/new/..", "output: the output folder is the run folder"),
    ("{lake}/lake/new/../..", "output: the output folder lies above the run folder"),
    ("{lake}/lake/new/../../out/../lake", "output: the output folder is the run folder"),
])
def test_an_output_folder_reaching_the_run_folder_is_refused(lake, output, message):
    """Spelt through a folder that does not exist yet, the run folder is still the run folder:
    nothing is written and its par.inf and forcing file keep their bytes."""
    config = lake / "calibrate.yaml"
    config.write_text(config.read_text().replace("output: out/",
                                                 "output: " + output.format(lake=lake)))
    run = lake / "lake"
    before = {p.name: p.read_bytes() for p in run.iterdir()}
    done = subprocess.run([str(CALIBRATE), str(config)], capture_output=True, text=True)
    assert done.returncode == 1
    assert "calibrate.yaml:18: " + message in done.stderr, done.stderr
    assert {p.name: p.read_bytes() for p in run.iterdir()} == before
    assert not (run / "new").exists() and not (lake / "evaluations.csv").exists()


def test_implausible_observation_rows_are_counted_on_the_console(lake):
    obs = lake / "obs.csv"
    obs.write_text(obs.read_text() + "40,500,4.0,deep\n20000,0.5,3.0,late\n")
    (lake / "thickness.csv").write_text("\ufeffstep,total_ice_cm\n2000,35\n", encoding="utf-8")
    done = subprocess.run([str(CALIBRATE), str(lake / "calibrate.yaml")], capture_output=True,
                          text=True)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    deep = [l for l in lines if l.startswith("note: obs.csv: 1 row deeper than the lake (")]
    assert len(deep) == 1 and deep[0].endswith(": compared with the bottom temperature."), lines
    assert ("note: obs.csv: 1 row at a step after the run's last result line (17520), at line "
            f"{len(obs.read_text().splitlines())}: not used.") in lines
    html = (lake / "out" / "report.html").read_text(encoding="utf-8")
    assert "1 row deeper than the lake" in html


@pytest.mark.parametrize("row, message", [
    ("5,0,-300,x", "obs.csv:3: temp_C: expected a water temperature from -273.15"),
    ("5,0,12,5,x", "obs.csv:3: expected at most 4 fields as the header has, found 5"),
])
def test_impossible_observation_rows_are_refused(lake, row, message):
    (lake / "obs.csv").write_text("step,depth_m,temp_C,source\n4,0,4,x\n" + row + "\n")
    done = subprocess.run([str(CALIBRATE), str(lake / "calibrate.yaml")], capture_output=True,
                          text=True)
    assert done.returncode == 1
    assert message in done.stderr, done.stderr
    assert not (lake / "out").exists()


def test_report_band_and_convergence_follow_the_evaluations(lake):
    config = lake / "calibrate.yaml"
    config.write_text(config.read_text().replace("evaluations: 40", "evaluations: 120"))
    done = subprocess.run([str(CALIBRATE), str(config)], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    out = lake / "out"
    html = (out / "report.html").read_text(encoding="utf-8")
    log = (out / "evaluations.csv").read_text().splitlines()
    header = log[0].split(",")
    objective = header.index("objective")
    searched = [(int(r.split(",")[0]), float(r.split(",")[objective])) for r in log[2:]]
    assert len(searched) == 120
    # Every group of the report's score table has its five scores for both periods in the log.
    table = re.search(r'<table class="scores">.*?</table>', html, flags=re.S).group(0)
    groups = re.findall(r"<tr><td>([a-z_]+)</td>", table)
    assert "surface" in groups and "ice_days" in groups
    for group in groups:
        for period in ("cal_", "val_"):
            for score in ("n", "bias", "rmse", "mae", "nse"):
                assert f"{period}{group}_{score}" in header

    # The convergence chart: at every drawn point the best objective of the evaluations so far.
    convergence = chart(html, "Convergence")
    points = polyline(convergence, "best so far")
    assert round(points[-1][0]) == max(i for i, _ in searched)
    for step, value, per_pixel in points:
        index = round(step)
        assert abs(step - index) < 0.05
        best_so_far = min(o for i, o in searched if i <= index)
        assert abs(value - best_so_far) <= per_pixel * 0.0006 + 1e-9, (index, value, best_so_far)
    assert abs(points[-1][1] - min(o for _, o in searched)) <= points[-1][2] * 0.0006 + 1e-9

    # The band spans the behavioural sets (within 5 % of the best objective, at most 100) and
    # holds the best run; the observations are drawn after it, on top.
    best = min(o for _, o in searched)
    behavioural = sum(1 for _, o in searched if o <= best + 0.05 * abs(best))
    surface = chart(html, "Surface water temperature")
    (band,) = [p for p in surface.iter(SVG + "polygon") if p.get("class") == "envelope"]
    assert int(band.get("data-sets")) == min(100, behavioural)
    corners = [unmap(surface, *map(float, pair.split(","))) for pair in band.get("points").split()]
    half = len(corners) // 2
    upper = {round(s): v for s, v, _ in corners[:half]}
    lower = {round(s): v for s, v, _ in corners[half:]}
    assert upper.keys() == lower.keys() and len(upper) > 100
    after = {round(s): (v, p) for s, v, p in polyline(surface, "after")}
    for step in upper:
        value, per_pixel = after[step]
        tolerance = per_pixel * 0.0006 + 1e-9
        assert lower[step] - tolerance <= value <= upper[step] + tolerance, step
    assert max(upper[s] - lower[s] for s in upper) > 0.01
    drawn = [child.get("data-name") or child.get("class") for child in surface]
    assert drawn.index("behavioural sets (%s)" % band.get("data-sets")) < drawn.index("after")
    assert drawn.index("after") < drawn.index("observed")
    bottom = chart(html, "Bottom water temperature")
    assert [p for p in bottom.iter(SVG + "polygon") if p.get("class") == "envelope"]

    # One dotty chart per parameter: every point an evaluation (value, objective) of the log, the
    # behavioural ones apart.
    wind = header.index("wind_factor")
    rows = [(float(r.split(",")[wind]), float(r.split(",")[objective])) for r in log[2:]]
    dotty = chart(html, "wind_factor: objective against value")
    chart(html, "shortwave_factor: objective against value")
    for name in ("evaluations", "behavioural"):
        (points,) = [g for g in dotty.iter(SVG + "g") if g.get("data-name") == name]
        for c in points.iter(SVG + "circle"):
            value, objective_value, per_pixel = unmap(dotty, float(c.get("cx")), float(c.get("cy")))
            x_per_pixel = (float(dotty.get("data-x-max")) - float(dotty.get("data-x-min"))) / float(
                dotty.get("data-plot").split()[2])
            assert any(abs(v - value) <= x_per_pixel * 0.0006 + 1e-9 and
                       abs(o - objective_value) <= per_pixel * 0.0006 + 1e-9 for v, o in rows)
            assert (objective_value <= best + 0.05 * abs(best) + per_pixel * 0.001) == (
                name == "behavioural")


def wait_for_evaluations(out, lines, deadline=60):
    """Waits until the running calibration's evaluations.csv holds `lines` lines."""
    end = time.time() + deadline
    while time.time() < end:
        log = out / "evaluations.csv"
        if log.exists() and log.read_text().count("\n") >= lines:
            return
        time.sleep(0.05)
    raise AssertionError("the first calibration wrote no evaluations")


@pytest.mark.parametrize("holder", ["calibration", "flock"])
def test_a_folder_another_program_writes_into_is_refused_at_once(lake, holder):
    """A second program holds the output folder's lock (another quarn-calibrate, or any program
    holding .quarn.lock, as 1qn and quarn-batch do): the calibration stops at once, naming the
    lock file in that folder, and writes nothing there."""
    config = lake / "calibrate.yaml"
    out = lake / "out"
    out.mkdir()
    if holder == "calibration":
        config.write_text(config.read_text().replace("evaluations: 40", "evaluations: 1000000"))
        first = subprocess.Popen([str(CALIBRATE), str(config)], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        wait_for_evaluations(out, 5)
        second_config = lake / "second.yaml"
        second_config.write_text(config.read_text().replace("evaluations: 1000000",
                                                            "evaluations: 10"))
    else:
        first = subprocess.Popen(["flock", "-x", str(out / ".quarn.lock"), "sleep", "60"])
        end = time.time() + 10
        while not (out / ".quarn.lock").exists() and time.time() < end:
            time.sleep(0.02)
        time.sleep(0.2)
        second_config = config
    try:
        before = {p.name: p.read_bytes() for p in out.iterdir()}
        done = subprocess.run([str(CALIBRATE), str(second_config)], capture_output=True,
                              text=True, timeout=60)
        assert done.returncode == 1, done.stderr
        assert f"{out / '.quarn.lock'}: a model run, a batch or another calibration" in done.stderr
        if holder == "flock":
            assert {p.name: p.read_bytes() for p in out.iterdir()} == before
    finally:
        first.send_signal(signal.SIGINT)
        first.wait(timeout=60)
    if holder == "calibration":
        # The first one wrote on undisturbed: whole rows, one per index.
        assert first.returncode == 130
        rows = (out / "evaluations.csv").read_text().splitlines()
        indices = [r.split(",")[0] for r in rows[1:] if "stopped:" not in r]
        assert len(indices) == len(set(indices)) and len(indices) >= 4
        assert all(r.count(",") == rows[0].count(",") for r in rows if "stopped:" not in r)


OUTPUT_NAMES = ["par.inf", "forcing_typeB.txt", "Temperature.txt", "Flux.txt", "evaluations.csv",
                "report.html", "physics.yaml", ".evaluations-local-3"]
UNSAFE_KINDS = {"symlink": "is a symbolic link", "hard_link": "is a hard link",
                "fifo": "is not a plain file", "folder": "is not a plain file"}


@pytest.mark.parametrize("name", OUTPUT_NAMES)
@pytest.mark.parametrize("kind", list(UNSAFE_KINDS))
def test_links_and_other_files_in_place_of_its_files_are_not_written_through(lake, name, kind):
    """A link or what is not a plain file in place of any name the calibration writes into
    its output folder is refused before anything is written: the file it reaches keeps its
    bytes, and no evaluation runs."""
    out = lake / "out"
    out.mkdir()
    victim = lake / "victim.txt"
    victim.write_text("another folder's file\n")
    place = out / name
    if kind == "symlink":
        place.symlink_to(victim)
    elif kind == "hard_link":
        os.link(victim, place)
    elif kind == "fifo":
        os.mkfifo(place)
    else:
        place.mkdir()
    done = subprocess.run([str(CALIBRATE), str(lake / "calibrate.yaml")], capture_output=True,
                          text=True, timeout=60)
    assert done.returncode == 1, done.stderr
    assert f"{place}: the calibration's file {UNSAFE_KINDS[kind]}" in done.stderr, done.stderr
    assert victim.read_text() == "another folder's file\n"
    assert sorted(p.name for p in out.iterdir()) == sorted([name, ".quarn.lock"])
