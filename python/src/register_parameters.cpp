// quarn.Parameters: the lines of "par.inf" by name.
#include <pybind11/stl.h>

#include "bindings.h"
#include "model/formats/general_number_text.h"
#include "model/formats/parameter_set.h"

namespace quarn::python {
namespace {

// The one text value is read from its own member, while all others pass through get_parameter as
// doubles. Any kind other than text and number is handed to Python as an int, so a step count
// reads 100 and not 100.0.
py::object get_value(const ParameterSet& set, const ParameterInfo& info) {
    if (info.kind == ParameterKind::text) return py::str(set.forcing_file);
    const double v = get_parameter(set, info.name);
    if (info.kind == ParameterKind::number) return py::float_(v);
    return py::int_(static_cast<long long>(v));
}

void set_value(ParameterSet& set, const std::string& name, const py::handle& value) {
    // A text goes to the text form of set_parameter whatever the parameter's kind, so a number may
    // also be given as its text.
    if (py::isinstance<py::str>(value)) {
        set_parameter(set, name, value.cast<std::string>());
        return;
    }
    double number;
    // Only the conversion stands inside the try, so an error from set_parameter itself passes
    // through unchanged.
    try {
        number = value.cast<double>();
    } catch (const py::cast_error&) {
        // Neither a text nor a number (None, a list, ...): the same error as for a value of
        // the wrong kind, the name checked first.
        const bool text = parameter_info(name).kind == ParameterKind::text;
        throw std::invalid_argument("parameter \"" + name + "\" takes " +
                                    (text ? "a text" : "a number") + ", not " +
                                    py::repr(value).cast<std::string>());
    }
    set_parameter(set, name, number);
}

void set_values(ParameterSet& set, const py::kwargs& changes) {
    // Values are set one by one in keyword order. If one is refused, those before it are already
    // in the set, which is why the callers below work on an object that is not yet handed out.
    for (const auto& item : changes) set_value(set, item.first.cast<std::string>(), item.second);
}

}  // namespace

void register_parameters(py::module_& m) {
    py::class_<ParameterSet> parameters(m, "Parameters", R"(The 28 lines of "par.inf" by name.

Values are at file level: time_step_minutes in minutes, initial_bottom_temp_k in kelvin,
initial_ml_temp_c and initial_ice_temp_c in degrees C, step_count the N of line 1 (the run
makes N + 1 steps). parameter_names() lists every name in line order.
Parameters(**values) starts from the front end's defaults.)");
    parameters
        .def(py::init([](const py::kwargs& values) {
                 // A refused keyword leaves by exception and the half-filled set is dropped with
                 // it, so Python never sees it.
                 ParameterSet set;
                 set_values(set, values);
                 return set;
             }),
             "Parameters with the front end's defaults, changed by the keyword arguments.")
        .def(
            "write",
            [](const ParameterSet& set, const std::filesystem::path& path) {
                write_parameter_set(set, path.string());
            },
            py::arg("path"),
            "Writes the file exactly as the front end writes it (CR LF, a final empty line),\n"
            "replacing it in one piece.")
        .def("text", &parameter_set_text, "The text write() writes.")
        .def(
            "replace",
            [](const ParameterSet& set, const py::kwargs& changes) {
                // The changes go into the copy, so the original keeps its values whether or not
                // they are accepted.
                ParameterSet copy = set;
                set_values(copy, changes);
                return copy;
            },
            "A copy with the named values changed, e.g. p.replace(fetch=2000).")
        .def(
            "to_dict",
            [](const ParameterSet& set) {
                py::dict d;
                // Python dicts keep the order of insertion, so walking the table gives the line
                // order.
                for (const ParameterInfo& info : parameter_table())
                    d[info.name] = get_value(set, info);
                return d;
            },
            "Every value by name, in line order.")
        .def_readonly("path", &ParameterSet::path, "The file the values were read from.")
        .def("__copy__", [](const ParameterSet& set) { return set; })
        .def(
            "__eq__",
            [](const ParameterSet& a, const ParameterSet& b) {
                // Two sets are equal when their file texts are equal. Values that differ only
                // beyond what the text shows therefore count as equal.
                return parameter_set_text(a) == parameter_set_text(b);
            },
            py::arg("other"))
        .def("__repr__", [](const ParameterSet& set) {
            std::string s = "quarn.Parameters(";
            bool first = true;
            for (const ParameterInfo& info : parameter_table()) {
                if (!first) s += ", ";
                first = false;
                // The values appear as parameter_text writes them, and only the text kind gets
                // quotes, so the result looks like the constructor call.
                const std::string text = parameter_text(set, info.name);
                s += std::string(info.name) + "=" +
                     (info.kind == ParameterKind::text ? "'" + text + "'" : text);
            }
            return s + ")";
        });
    // The attributes come from the parameter table, so a new table entry gets its property and
    // help text without a change here.
    for (const ParameterInfo& info : parameter_table()) {
        std::string doc = "Line " + std::to_string(info.line) + ", " + info.field;
        // The help text is put together from the parts that apply: line and field, unit, range,
        // default. An entry without a unit has an empty string here, not a null pointer, as its
        // first character is read.
        if (info.unit[0] != '\0') doc += std::string(", ") + info.unit;
        if (info.check != RangeCheck::none && info.kind != ParameterKind::text) {
            doc += std::string(". Refused at the run unless ") + info.expected;
            // The second half of the range is optional, and a null pointer marks its absence.
            if (info.expected_above != nullptr) doc += std::string(" and ") + info.expected_above;
        }
        if (info.kind != ParameterKind::text && info.read == ParameterRead::number) {
            doc += ". Default " + parameter_number_text(info.default_value);
        }
        doc += ".";
        // The lambdas hold their own copy of `info`, since they are called long after the loop has
        // ended. pybind11 copies the help text, so the local string may go.
        parameters.def_property(
            info.name, [info](const ParameterSet& set) { return get_value(set, info); },
            [info](ParameterSet& set, const py::object& value) {
                set_value(set, info.name, value);
            },
            doc.c_str());
    }

    m.def(
        "read_parameters",
        [](const std::filesystem::path& path) { return read_parameter_set(path.string()); },
        py::arg("path"),
        "Reads a \"par.inf\" file into Parameters (InputError with file and line).");
    m.def(
        "parameter_names",
        [] {
            std::vector<std::string> names;
            // The same table and order as to_dict, so the names match its keys one to one.
            for (const ParameterInfo& info : parameter_table()) names.emplace_back(info.name);
            return names;
        },
        "The names of the 28 lines, in line order.");
}

}  // namespace quarn::python
