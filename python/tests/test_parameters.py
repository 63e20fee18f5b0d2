# Parameters: reading, writing as the front end writes, named values, bad files.
import pytest

import quarn

def test_defaults_write_the_front_ends_file(data, tmp_path):
    # The front end's defaults as it writes them, the fixture its own tests share.
    quarn.Parameters().write(tmp_path / "par.inf")
    assert (tmp_path / "par.inf").read_bytes() == (data / "par_front_end_defaults.inf").read_bytes()


def test_a_file_reads_and_writes_back_byte_for_byte(sample, tmp_path):
    p = quarn.read_parameters(str(sample / "par.inf"))
    p.write(str(tmp_path / "par.inf"))
    assert (tmp_path / "par.inf").read_bytes() == (sample / "par.inf").read_bytes()


def test_every_line_has_a_named_attribute(sample):
    p = quarn.read_parameters(str(sample / "par.inf"))
    names = quarn.parameter_names()
    assert len(names) == 28
    assert list(p.to_dict()) == names
    assert p.step_count == 17519 and isinstance(p.step_count, int)
    assert p.latitude == 59.42
    assert p.initial_bottom_temp_k == 277.15
    assert p.forcing_file == "forcing_typeB.txt"
    assert p.forcing_type == 1
    assert p.pause_switch == 2


def test_replace_makes_a_changed_copy(sample, tmp_path):
    p = quarn.read_parameters(str(sample / "par.inf"))
    q = p.replace(fetch=2000, forcing_file="other.txt", pause_switch=1)
    assert (q.fetch, q.forcing_file, q.pause_switch) == (2000, "other.txt", 1)
    assert p.fetch == 5000
    q.write(str(tmp_path / "par.inf"))
    lines = (tmp_path / "par.inf").read_bytes().split(b"\r\n")
    assert lines[7] == b"2000" and lines[19] == b"other.txt" and lines[20] == b"1"
    # A value computed in memory reads back to the same double.
    r = p.replace(latitude=1 / 3)
    r.write(str(tmp_path / "third.inf"))
    assert quarn.read_parameters(str(tmp_path / "third.inf")).latitude == 1 / 3


@pytest.mark.parametrize(
    "change, error",
    [
        (dict(depth=3), ValueError),  # no such line
        (dict(forcing_type=1.5), ValueError),  # a whole line
        (dict(lake_depth="deep"), ValueError),  # a number line
        (dict(fetch=None), ValueError),  # neither a number nor a text
        (dict(forcing_file=[1]), ValueError),
        (dict(depth=None), ValueError),
    ],
)
def test_bad_changes(change, error):
    with pytest.raises(error):
        quarn.Parameters().replace(**change)


@pytest.mark.parametrize(
    "line, text, field",
    [
        (3, "north", "latitude"),
        (12, "5.6tz", "time step"),
        (23, "x", "forcing type"),
        (28, None, "initial ice temperature"),  # the file ends before line 28
    ],
)
def test_bad_lines_raise_input_error_with_their_line(data, tmp_path, line, text, field):
    lines = (data / "par_front_end_defaults.inf").read_bytes().decode().split("\r\n")[:28]
    if text is None:
        lines = lines[: line - 1]
    else:
        lines[line - 1] = text
    path = tmp_path / "par.inf"
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode())
    with pytest.raises(quarn.InputError) as caught:
        quarn.read_parameters(str(path))
    error = caught.value
    assert (error.file, error.line, error.field) == (str(path), line, field)
    assert str(error).startswith(f"{path}:{line}: {field}: expected")


@pytest.mark.parametrize(
    "change, line, field",
    [
        (dict(lake_depth=0), 6, "lake depth"),
        (dict(time_step_minutes=-30), 12, "time step"),
        (dict(latitude=91), 3, "latitude"),
        (dict(forcing_type=3), 23, "forcing type"),
    ],
)
def test_values_the_model_rejects_raise_at_the_run(sample, change, line, field):
    p = quarn.read_parameters(str(sample / "par.inf")).replace(**change)
    forcing = quarn.read_forcing(str(sample / "forcing_typeB.txt"), "B")[:10]
    with pytest.raises(quarn.InputError) as caught:
        quarn.run(p, forcing)
    assert (caught.value.line, caught.value.field) == (line, field)
    assert caught.value.file.endswith("par.inf")


def test_equal_parameters_compare_equal_and_changed_ones_do_not(sample):
    p = quarn.read_parameters(str(sample / "par.inf"))
    assert p == quarn.read_parameters(str(sample / "par.inf"))
    assert p == p.replace()
    assert not (p == p.replace(fetch=2000))
    assert p != p.replace(forcing_file="other.txt")


def test_every_line_has_a_range_the_run_refuses_beyond(sample):
    # The table of the layout gives every number line a range: far beyond it, the run of the
    # parameters raises naming the line.
    p = quarn.read_parameters(str(sample / "par.inf")).replace(initial_profile=1)
    forcing = quarn.read_forcing(str(sample / "forcing_typeB.txt"), "B")[:3]
    for name in quarn.parameter_names():
        if name in ("forcing_file", "pause_switch", "show_fluxes", "logo", "step_count",
                    "forcing_type", "line_2", "line_17", "initial_profile", "sediments"):
            continue
        with pytest.raises(quarn.InputError) as caught:
            quarn.run(p.replace(step_count=2).replace(**{name: 1e300}), forcing)
        assert caught.value.line == quarn.parameter_names().index(name) + 1, name
