# Temperatures at depth from a run, the winters of its summary, and the scores of the new
# groups in a batch.
import math

import numpy as np
import pandas
import pytest

import quarn
from conftest import SAMPLE


@pytest.fixture(scope="module")
def year():
    parameters = quarn.read_parameters(SAMPLE / "par.inf")
    forcing = quarn.read_forcing(SAMPLE / "forcing_typeB.txt", "B")
    return parameters, quarn.run(parameters, forcing)


def test_temperature_at_depths(year):
    parameters, results = year
    depth = parameters.lake_depth
    depths = [0, 1.5, 5, 12, depth]
    t = results.temperature_at(depths)
    assert t.shape == (len(results), len(depths))
    # The top of the water is the mixed layer, the lake depth the bottom, bit for bit.
    assert np.array_equal(t[:, 0], results["MixedLayer"])
    assert np.array_equal(t[:, -1], results["Botmod"])
    ml, bottom, h = results["MixedLayer"], results["Botmod"], results["Mixlayer"]
    low, high = np.minimum(ml, bottom), np.maximum(ml, bottom)
    for k, z in enumerate(depths):
        inside = z <= h
        assert np.array_equal(t[inside, k], ml[inside])
        assert np.all((t[:, k] >= low - 1e-12) & (t[:, k] <= high + 1e-12))
    stratified = (h < 5) & (np.abs(ml - bottom) > 5)
    assert stratified.sum() > 100
    # Within the thermocline the temperature lies strictly between the layers' temperatures.
    between = stratified & (h < 4)
    assert np.all(np.abs(t[between, 3] - ml[between]) > 0)
    assert np.all(np.abs(t[between, 3] - bottom[between]) > 0)


def test_temperature_at_as_a_long_frame(year):
    _, results = year
    depths = np.array([0.0, 3.0, 9.0])
    frame = results.temperature_at(depths, frame=True)
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["step", "depth_m", "temp_c"]
    assert len(frame) == len(results) * 3
    assert list(frame["step"][:4]) == [1, 1, 1, 2]
    assert list(frame["depth_m"][:4]) == [0.0, 3.0, 9.0, 0.0]
    assert np.array_equal(frame["temp_c"].to_numpy(), results.temperature_at(depths).ravel())
    wide = frame.pivot(index="step", columns="depth_m", values="temp_c")
    assert np.array_equal(wide[9.0].to_numpy(), results.temperature_at([9.0])[:, 0])


@pytest.mark.parametrize("bad", [-1.0, math.nan, math.inf])
def test_temperature_at_refuses_bad_depths(year, bad):
    with pytest.raises(ValueError):
        year[1].temperature_at([1.0, bad])


def test_summary_seasons_are_the_batch_summary_winters(year, tmp_path):
    parameters, results = year
    frame = quarn.batch([{"name": "sample", "par": str(SAMPLE / "par.inf")}])
    seasons = results.summary.seasons
    assert [s.on_step for s in seasons] == list(frame["ice_on_steps"][0])
    assert [s.off_step for s in seasons] == list(frame["ice_off_steps"][0])
    assert len(seasons) == frame["ice_winters"][0]
    # Every spell of ice is still there for who wants it; the winters leave out the skins.
    episodes = results.summary.ice_episodes
    assert len(episodes) >= len(seasons)
    lines_a_day = 24 * 60 / parameters.time_step_minutes
    for s in seasons:
        if s.on_step > 0 and s.off_step > 0:
            assert s.off_step - s.on_step >= lines_a_day


def test_profile_and_thermocline_depth_scores_in_a_batch(year, tmp_path):
    parameters, results = year
    # Observations that are the model's own temperatures at depth: a whole-profile RMSE of 0.
    depths = [0.0, 2.0, 4.0, 6.0, 8.0, 10.0, 14.0, 18.0, parameters.lake_depth]
    model = results.temperature_at(depths)
    lines = ["step,depth_m,temp_C"]
    for step in range(1, len(results) + 1, 500):
        lines += ["%d,%r,%r" % (step, z, model[step - 1, k]) for k, z in enumerate(depths)]
    (tmp_path / "profiles.csv").write_text("\n".join(lines) + "\n")
    frame = quarn.batch([{"name": "own", "par": str(SAMPLE / "par.inf"),
                          "obs_temperature": str(tmp_path / "profiles.csv")}])
    assert frame["profile_n"][0] == len(lines) - 1
    assert frame["profile_rmse"][0] == 0
    assert frame["thermocline_depth_n"][0] > 0
    assert frame["thermocline_depth_rmse"][0] >= 0
