# quarn.read_results: the result files of a run folder read back by the model's reader.
import numpy as np
import pytest

import quarn
from conftest import SAMPLE

FILES = {"Temperature.txt": 7, "Depth.txt": 5, "Flux.txt": 6}


def written_run(folder):
    p = quarn.read_parameters(SAMPLE / "par.inf")
    results = quarn.run(p, quarn.read_forcing(SAMPLE / "forcing_typeB.txt", "B"))
    results.write(folder)
    return results


def test_columns_are_the_numbers_of_the_files_named_as_results(tmp_path):
    results = written_run(tmp_path)
    files = quarn.read_results(tmp_path)
    assert files.names == results.names and len(files) == len(results)
    # Column by column, the numbers as written: each file's columns in file order.
    names = iter(files.names[1:])
    for name, width in FILES.items():
        table = np.loadtxt(tmp_path / name, skiprows=1)
        assert table.shape[1] == width
        np.testing.assert_array_equal(files["step"], table[:, 0])
        for k in range(1, width):
            column = next(names)
            np.testing.assert_array_equal(files[column], table[:, k], err_msg=column)
            # ... which are the run's values as the files round them.
            np.testing.assert_allclose(files[column], results[column], rtol=0, atol=0.0051,
                                       err_msg=column)
    with pytest.raises(ValueError):
        files["no such column"]


def test_a_row_that_does_not_read_names_file_and_line(tmp_path):
    written_run(tmp_path)
    good = (tmp_path / "Depth.txt").read_bytes()
    depth = good.split(b"\r\n")
    depth[2] = depth[2].replace(b".", b",", 1)
    (tmp_path / "Depth.txt").write_bytes(b"\r\n".join(depth))
    with pytest.raises(quarn.InputError) as raised:
        quarn.read_results(tmp_path)
    assert raised.value.file.endswith("Depth.txt") and raised.value.line == 3
    assert "expected a number" in str(raised.value)
    (tmp_path / "Depth.txt").write_bytes(good)
    assert len(quarn.read_results(tmp_path)) == len(depth) - 2  # the header, the last line end
    (tmp_path / "Flux.txt").unlink()
    with pytest.raises(quarn.InputError, match=r"Flux.txt: cannot open the file: No such file"):
        quarn.read_results(tmp_path)
