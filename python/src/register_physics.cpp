// quarn.PhysicsOptions: the physics options of a run by name, from the one option table.
#include <pybind11/stl.h>

#include "bindings.h"
#include "model/formats/physics_option_table.h"

namespace quarn::python {
namespace {

// All options are kept behind a double. For a switch anything but zero reads as True, while a
// coefficient is given as the float it is.
py::object option_object(const PhysicsOptions& options, const PhysicsOptionInfo& info) {
    const double v = get_physics_option(options, info.name);
    if (info.kind == PhysicsOptionKind::switch_value) return py::bool_(v != 0);
    return py::float_(v);
}

// A switch takes True/False, 1/0 or "on"/"off"; a coefficient a number.
void set_option(PhysicsOptions& options, const std::string& name, const py::handle& value) {
    // The entry is needed before the value is looked at, because the reading of a text and the
    // wording of an error both depend on the option's kind.
    const PhysicsOptionInfo* info = find_physics_option(name);
    if (info == nullptr) {
        get_physics_option(options, name);  // the message naming the known options
        return;
    }
    double number;
    if (py::isinstance<py::str>(value)) {
        // Texts are read by the option's entry, which is how "on" and "off" become numbers.
        number = physics_option_value(*info, value.cast<std::string>());
    } else {
        try {
            // True converts to 1.0 and False to 0.0, so switches need no case of their own.
            number = value.cast<double>();
        } catch (const py::cast_error&) {
            throw std::invalid_argument(
                name + " takes " +
                (info->kind == PhysicsOptionKind::switch_value ? "on or off" : "a number") +
                ", not " + py::repr(value).cast<std::string>());
        }
    }
    set_physics_option(options, name, number);
}

void set_options(PhysicsOptions& options, const py::kwargs& changes) {
    for (const auto& item : changes)
        set_option(options, item.first.cast<std::string>(), item.second);
    // Checked once, after every keyword has been applied, so the outcome does not depend on the
    // keyword order and a state halfway through is never judged. Until this line the options may
    // be invalid, so callers must not pass in an object that is already in use.
    check_physics_options(options);
}

}  // namespace

const PhysicsOptions& physics_of(const py::object& physics) {
    // Static so that the returned reference stays valid after the call. All callers that pass None
    // share it, and it is const so none can change it.
    static const PhysicsOptions none;
    if (physics.is_none()) return none;
    // This reference points into the Python object, so the caller must keep `physics` alive while
    // using it. An object of another type makes the cast throw.
    return physics.cast<const PhysicsOptions&>();
}

void register_physics(py::module_& m) {
    py::class_<PhysicsOptions> options(m, "PhysicsOptions",
                                       R"(Physics added to the two-layer scheme.

Every option is off by default, and then a run is the two-layer scheme exactly.
PhysicsOptions(thermocline_diffusion=True, thermocline_diffusion_a=5e-8) starts from the
defaults; physics_option_table() lists every name with its default, range and unit. Pass
it as physics= to run, run_summary, batch and calibrate.)");
    options
        .def(py::init([](const py::kwargs& values) {
                 // The options become visible to Python only after set_options has checked them; a
                 // refused value drops the object.
                 PhysicsOptions o;
                 set_options(o, values);
                 return o;
             }),
             "Options with every switch off and the default coefficients, changed by the keyword "
             "arguments.")
        .def(
            "replace",
            [](const PhysicsOptions& o, const py::kwargs& changes) {
                // Working on a copy keeps the original intact when a change is refused. It is also
                // the way to change several options together, as they are checked as one set.
                PhysicsOptions copy = o;
                set_options(copy, changes);
                return copy;
            },
            "A copy with the named options changed.")
        .def(
            "to_dict",
            [](const PhysicsOptions& o) {
                py::dict d;
                for (const PhysicsOptionInfo& info : physics_option_table())
                    d[info.name] = option_object(o, info);
                return d;
            },
            "Every option by name, in table order.")
        .def("__copy__", [](const PhysicsOptions& o) { return o; })
        .def("__eq__",
             [](const PhysicsOptions& a, const PhysicsOptions& b) {
                 // Compares every option in the table, so two objects differ even if only the
                 // coefficient of a switched-off option differs. An option added to the table is
                 // compared without a change here.
                 for (const PhysicsOptionInfo& info : physics_option_table())
                     if (get_physics_option(a, info.name) != get_physics_option(b, info.name))
                         return false;
                 return true;
             })
        .def("__repr__", [](const PhysicsOptions& o) {
            std::string s = "quarn.PhysicsOptions(";
            bool first = true;
            for (const PhysicsOptionInfo& info : physics_option_table()) {
                if (!first) s += ", ";
                first = false;
                const double v = get_physics_option(o, info.name);
                // Switches are written as Python's True and False and coefficients by
                // physics_option_text, so the result reads like the constructor call.
                s += std::string(info.name) + "=" +
                     (info.kind == PhysicsOptionKind::switch_value
                          ? std::string(v != 0 ? "True" : "False")
                          : physics_option_text(info, v));
            }
            return s + ")";
        });
    // One property per table entry, as for Parameters, with the help text made of the description
    // and, where there is one, the unit.
    for (const PhysicsOptionInfo& info : physics_option_table()) {
        std::string doc = info.description;
        if (info.unit[0] != '\0') doc += std::string(", ") + info.unit;
        options.def_property(
            info.name, [info](const PhysicsOptions& o) { return option_object(o, info); },
            [info](PhysicsOptions& o, const py::object& value) {
                // The new value is tried on a copy and only a checked copy is assigned back, so a
                // refused assignment leaves the object as it was. Each assignment is checked by
                // itself: two options that are valid only together have to be changed with
                // replace().
                PhysicsOptions changed = o;
                set_option(changed, info.name, value);
                check_physics_options(changed);
                o = changed;
            },
            doc.c_str());
    }
    m.def(
        "physics_option_table",
        [] {
            // The list and its dicts are built anew on each call, so a caller may change them
            // without affecting the table.
            py::list rows;
            for (const PhysicsOptionInfo& info : physics_option_table()) {
                py::dict d;
                d["name"] = info.name;
                const bool is_switch = info.kind == PhysicsOptionKind::switch_value;
                d["kind"] = is_switch ? "switch" : "number";
                // A switch's default is shown as True or False rather than 1.0 or 0.0, as the
                // property gives it. Both branches are made py::object because the conditional
                // needs one common type.
                d["default"] = is_switch ? py::object(py::bool_(info.default_value != 0))
                                         : py::object(py::float_(info.default_value));
                d["lowest"] = info.lowest;
                d["highest"] = info.highest;
                d["unit"] = info.unit;
                d["description"] = info.description;
                rows.append(d);
            }
            return rows;
        },
        "Every physics option: name, kind (switch or number), default, lowest, highest, unit "
        "and description.");
}

}  // namespace quarn::python
