// quarn.InputError: the library's InputError with its fields as attributes.
#include <exception>

#include "bindings.h"
#include "model/run/run_lake.h"

namespace quarn::python {

// Needs the GIL. It only sets the Python error and returns, so the caller has to hand control back
// to Python for it to be raised.
void set_input_error(const InputError& error, const py::dict& extra) {
    const py::object type = py::module_::import("quarn._quarn").attr("InputError");
    const py::object value = type(error.what());
    value.attr("file") = error.where.file;
    value.attr("line") = error.where.line;
    value.attr("record") = error.where.record;
    value.attr("field") = error.field;
    value.attr("expected") = error.expected;
    value.attr("found") = error.found;
    // Both start as None so that the attributes exist on every InputError. `extra` is applied
    // afterwards and may replace them, or any attribute above.
    value.attr("steps_done") = py::none();
    value.attr("results") = py::none();
    for (const auto& item : extra) value.attr(item.first) = item.second;
    PyErr_SetObject(type.ptr(), value.ptr());
}

void register_errors(py::module_& m) {
    // A ValueError, so code that catches bad values in general catches it too.
    PyObject* type = PyErr_NewExceptionWithDoc(
        "quarn.InputError",
        "Bad input: a value, record or file the model cannot use.\n\n"
        "Attributes: file, line (0 when the failure is not about one line), record (the\n"
        "1-based record of a table in memory, else 0), field, expected,\n"
        "found (may be empty), steps_done (steps made before a run stopped, else None) and\n"
        "results (the steps made so far by a run that stopped, else None).",
        PyExc_ValueError, nullptr);
    m.add_object("InputError", py::handle(type));
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            // An exception of another type leaves this function again, and pybind11 then tries its
            // other translators.
            if (p) std::rethrow_exception(p);
        } catch (const RunStopped& e) {
            // A RunStopped is also an InputError, so its handler must stand before the general
            // one, which would otherwise catch it and lose steps_done.
            py::dict extra;
            extra["steps_done"] = e.steps_done;
            set_input_error(e, extra);
        } catch (const InputError& e) {
            // No extras here, so steps_done and results stay None.
            set_input_error(e);
        }
    });
}

}  // namespace quarn::python
