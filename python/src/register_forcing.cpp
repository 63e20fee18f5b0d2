// quarn.read_forcing and the conversion of NumPy records into forcing tables.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstring>

#include "bindings.h"
#include "model/formats/forcing_file.h"

namespace quarn::python {
namespace {

// A number is turned into its decimal text, 2 into "2", so that letters and numbers go through the
// same lookup and an unknown kind is refused in one place.
int forcing_type_of(const py::handle& kind) {
    if (py::isinstance<py::str>(kind)) return forcing_type_from_name(kind.cast<std::string>());
    return forcing_type_from_name(std::to_string(kind.cast<int>()));
}

// Each column is an 8-byte little-endian float and the fields follow each other without padding.
// read_forcing relies on this layout when it copies the table as one block.
py::dtype record_dtype(int forcing_type) {
    py::list fields;
    for (int c = 0; c < forcing_column_count(forcing_type); ++c) {
        fields.append(py::make_tuple(forcing_column_key(forcing_type, c), "<f8"));
    }
    return py::dtype::from_args(fields);
}

}  // namespace

ForcingTable forcing_table_of(const py::handle& forcing, int forcing_type) {
    // Tested before the array conversion, since NumPy would make an array out of a path's text as
    // well.
    if (py::isinstance<py::str>(forcing) || py::hasattr(forcing, "__fspath__")) {
        // The path is copied into a C++ string before the GIL is released, so the file can be read
        // without touching a Python object.
        const std::string path = py::str(py::module_::import("os").attr("fspath")(forcing));
        py::gil_scoped_release release;
        return read_forcing_table(path, forcing_type);
    }
    // ensure gives a null array instead of throwing when the object cannot be converted, hence the
    // test that follows.
    py::array records = py::array::ensure(forcing);
    if (!records) throw std::invalid_argument("forcing: expected a path or an array of records");
    // Real numbers only: a complex value would lose its imaginary part, a bool or a text
    // would pass as a number it is not.
    auto refuse_kind = [](const py::dtype& type) {
        const char kind = type.kind();
        // The kind letters are NumPy's: f for floats, i and u for signed and unsigned integers.
        // The test must come before the cast to double below, which is forced and would convert
        // other kinds too.
        if (kind == 'f' || kind == 'i' || kind == 'u') return;
        throw std::invalid_argument(
            "forcing: expected real numbers (floats or integers), not an array of " +
            py::str(py::object(type)).cast<std::string>());
    };
    // Kind V covers structured records and also raw bytes. Only structured records have fields.
    if (records.dtype().kind() == 'V') {
        const py::object fields = records.dtype().attr("fields");
        // V is not among the accepted kinds, so this call always throws and the loop below never
        // sees None.
        if (fields.is_none()) refuse_kind(records.dtype());  // raw bytes, no fields
        // `fields` maps a name to a tuple that starts with the field's type. Each one is tested by
        // itself, so a single text column among floats is enough to refuse the array.
        for (const auto& field : fields.cast<py::dict>()) {
            refuse_kind(field.second.cast<py::tuple>()[0].cast<py::dtype>());
        }
        // Makes n records of k fields into n rows of k doubles, in field order. An integer step
        // next to float columns is converted on the way. The names are dropped, so columns count
        // by position from here on.
        records = py::module_::import("numpy.lib.recfunctions")
                      .attr("structured_to_unstructured")(records, py::dtype("<f8"));
    } else {
        refuse_kind(records.dtype());
    }
    // Rows must lie one after the other in memory for the flat copy below. A transposed or sliced
    // array, or one of integers, is copied into that form here.
    const auto values =
        py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(records);
    if (!values || values.ndim() != 2) {
        throw std::invalid_argument("forcing: expected records in rows (a 2-dimensional array)");
    }
    ForcingTable table = empty_forcing_table(forcing_type);
    table.columns = static_cast<int>(values.shape(1));
    // Value c of record r lands at r * columns + c: an array of 3 rows and 5 columns gives 15
    // values, with record 1 starting at index 5.
    table.values.assign(values.data(), values.data() + values.size());
    return table;
}

void register_forcing(py::module_& m) {
    m.def(
        "read_forcing",
        [](const std::filesystem::path& path, const py::object& kind) {
            // Worked out before the GIL is released, because it reads a Python object.
            const int type = forcing_type_of(kind);
            ForcingTable table;
            {
                py::gil_scoped_release release;
                table = read_forcing_table(path.string(), type);
            }
            // One dimension only: the columns are fields of the record type, not a second axis.
            const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(table.records())};
            py::array records(record_dtype(type), shape);
            // The table holds its values record by record, which is just how the packed records
            // lie in the array. Ten Type B records are 70 doubles, or 560 bytes on both sides. A
            // change to record_dtype or to the table's order would break this copy.
            std::memcpy(records.mutable_data(), table.values.data(),
                        table.values.size() * sizeof(double));
            return records;
        },
        py::arg("path"), py::arg("kind"),
        "Reads every record of a forcing file as the model reads it. kind: \"A\" or \"B\"\n"
        "(or 2, 1). Returns a NumPy array of records with named float columns: Type B step,\n"
        "global_radiation, net_radiation, air_temperature, wet_bulb_temperature,\n"
        "surface_temperature, wind_speed; Type A step, cloud_cover, air_temperature,\n"
        "dew_point, wind_speed (degrees C, W/m2, m/s, tenths). InputError at a bad record.");
    m.def(
        "forcing_columns",
        [](const py::object& kind) {
            const int type = forcing_type_of(kind);
            std::vector<std::string> names;
            for (int c = 0; c < forcing_column_count(type); ++c) {
                names.emplace_back(forcing_column_key(type, c));
            }
            return names;
        },
        py::arg("kind"), "The column names of a forcing kind (\"A\" or \"B\").");
    m.def(
        "write_forcing",
        [](const py::object& forcing, const std::filesystem::path& path, const py::object& kind) {
            // The conversion handles Python objects and so must be finished before the release
            // below. As it also accepts a path, this function can rewrite one forcing file as
            // another.
            const ForcingTable table = forcing_table_of(forcing, forcing_type_of(kind));
            py::gil_scoped_release release;
            write_forcing_table(table, path.string());
        },
        py::arg("forcing"), py::arg("path"), py::arg("kind"),
        "Writes records as a forcing file the model reads back to the same values (a\n"
        "non-finite value is written as inf or nan, which the model then reports).");
}

}  // namespace quarn::python
