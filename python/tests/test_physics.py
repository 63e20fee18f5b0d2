# quarn.PhysicsOptions through every door: run, run_summary, batch (argument and columns) and
# calibrate (argument); all off is the run without options.
import numpy as np
import pytest

import quarn
from conftest import SAMPLE

PAR = SAMPLE / "par.inf"
FORCING = SAMPLE / "forcing_typeB.txt"
COLUMNS = ("Surfmod", "Botmod", "MixedLayer", "Ice Tempr")


def test_options_start_off_and_change_by_name():
    o = quarn.PhysicsOptions()
    assert o.to_dict() == {row["name"]: row["default"] for row in quarn.physics_option_table()}
    assert o.thermocline_diffusion is False and o.thermocline_diffusion_a == 6.5e-8
    on = o.replace(thermocline_diffusion="on", stable_zeta_max=0.5)
    assert on.thermocline_diffusion is True and on.stable_zeta_max == 0.5
    assert o.thermocline_diffusion is False  # replace makes a copy
    assert quarn.PhysicsOptions(stable_surface_layer=True) == quarn.PhysicsOptions(
        stable_surface_layer=1)
    assert "thermocline_diffusion=True" in repr(on)
    on.thermocline_diffusion_kz_max = 3e-6
    assert on.thermocline_diffusion_kz_max == 3e-6


@pytest.mark.parametrize("values, message", [
    ({"thermocline_mixing": True}, "unknown physics option"),
    ({"stable_zeta_max": 50}, "stable_zeta_max: expected a number from 0 to 10"),
    ({"thermocline_diffusion": "maybe"}, "expected on or off"),
    ({"thermocline_diffusion_a": None}, "takes a number"),
    ({"thermocline_diffusion_kz_min": 1e-3}, "expected no more than thermocline_diffusion_kz_max"),
])
def test_bad_options_raise_value_error(values, message):
    with pytest.raises(ValueError, match=message):
        quarn.PhysicsOptions(**values)


def test_run_and_run_summary_take_the_options():
    p = quarn.read_parameters(PAR)
    plain = quarn.run(p, FORCING)
    off = quarn.run(p, FORCING, physics=quarn.PhysicsOptions(thermocline_diffusion_a=2e-7))
    for c in COLUMNS:
        assert np.array_equal(plain[c], off[c])  # a coefficient of a switched-off option
    on = quarn.PhysicsOptions(thermocline_diffusion=True, stable_surface_layer=True)
    with_options = quarn.run(p, FORCING, physics=on)
    assert not np.array_equal(plain["Botmod"], with_options["Botmod"])
    summary = quarn.run_summary(p, FORCING, physics=on)
    assert summary.max_surface_temp_c == pytest.approx(np.max(with_options["Surfmod"]), abs=1e-9)
    assert summary.max_surface_temp_c != quarn.run_summary(p, FORCING).max_surface_temp_c


def test_batch_takes_options_as_argument_and_as_columns(tmp_path):
    on = quarn.PhysicsOptions(thermocline_diffusion=True, thermocline_diffusion_a=9e-8)
    table = [
        {"name": "plain", "par": str(PAR), "forcing": str(FORCING)},
        {"name": "columns", "par": str(PAR), "forcing": str(FORCING),
         "thermocline_diffusion": "on", "thermocline_diffusion_a": "9e-8"},
    ]
    by_columns = quarn.batch(table, threads=2).set_index("name")
    expected = quarn.run_summary(quarn.read_parameters(PAR), FORCING, physics=on)
    assert by_columns.loc["columns", "max_surface_temp_c"] == expected.max_surface_temp_c
    assert by_columns.loc["plain", "max_surface_temp_c"] == (
        quarn.run_summary(quarn.read_parameters(PAR), FORCING).max_surface_temp_c)
    # physics= for every row; a column's cell changes it for its row.
    table[1]["thermocline_diffusion"] = "off"
    by_argument = quarn.batch(table, threads=2, physics=on,
                              results_folder=tmp_path / "out").set_index("name")
    assert by_argument.loc["plain", "max_surface_temp_c"] == expected.max_surface_temp_c
    assert by_argument.loc["columns", "max_surface_temp_c"] == (
        by_columns.loc["plain", "max_surface_temp_c"])
    assert "thermocline_diffusion: on" in (tmp_path / "out" / "plain" / "physics.yaml").read_text()
    assert not (tmp_path / "out" / "columns" / "physics.yaml").exists()


def test_calibrate_takes_options_and_their_coefficients(tmp_path):
    import shutil
    lake = tmp_path / "lake"
    lake.mkdir()
    shutil.copy(PAR, lake)
    shutil.copy(FORCING, lake)
    truth = quarn.PhysicsOptions(thermocline_diffusion=True, thermocline_diffusion_a=1.2e-7)
    results = quarn.run(quarn.read_parameters(lake / "par.inf"), lake / FORCING.name,
                        physics=truth)
    mixed, bottom = results["MixedLayer"], results["Botmod"]
    depth = quarn.read_parameters(PAR).lake_depth
    rows = ["step,depth_m,temp_C"]
    for s in range(0, len(mixed), 48):
        rows += [f"{s + 1},0,{mixed[s]:.4f}", f"{s + 1},{depth - 0.5},{bottom[s]:.4f}"]
    (tmp_path / "obs.csv").write_text("\n".join(rows) + "\n")
    config = tmp_path / "calibrate.yaml"
    config.write_text(
        "run: lake\nobservations:\n  temperature: obs.csv\nobjective:\n  surface_rmse: 1\n"
        "  bottom_rmse: 1\nparameters:\n  thermocline_diffusion_a: [2.0e-8, 3.0e-7]\n"
        "evaluations: 40\nseed: 2\nthreads: 2\noutput: out\n")
    # The configuration has no physics section: the coefficient needs its option on.
    with pytest.raises(quarn.InputError, match="thermocline_diffusion is off"):
        quarn.calibrate(config)
    r = quarn.calibrate(config, physics=quarn.PhysicsOptions(thermocline_diffusion=True))
    assert r["parameters"]["thermocline_diffusion_a"] == pytest.approx(1.2e-7, rel=0.05)
    assert (tmp_path / "out" / "physics.yaml").exists()
