// quarn.run, quarn.run_summary and quarn.run_folder.
#include <pybind11/stl.h>

#include <filesystem>
#include <memory>

#include "bindings.h"
#include "model/formats/named_forcing.h"
#include "model/formats/unfinished_run.h"
#include "model/run/memory_run.h"

namespace quarn::python {
namespace {

// The parameters' forcing file as the model program started in the folder of their
// "par.inf" opens it (forcing_file_path): a relative name is taken from that folder.
std::string named_forcing_path(const ParameterSet& parameters) {
    return forcing_file_path(parameter_folder(parameters.path), parameters.forcing_file);
}

// Shared by run and run_summary, which differ in keep_columns. It reads the Python arguments while
// holding the GIL, runs the model without it, then takes it again to report a stop or return the
// run.
std::shared_ptr<MemoryRun> run_lake_in_memory(const ParameterSet& parameters,
                                              const py::object& forcing, double wind_factor,
                                              double shortwave_factor,
                                              double air_temperature_offset, bool keep_columns,
                                              const py::object& physics_argument) {
    // Reads a Python object, so it has to come before either release of the GIL; options that
    // cannot be converted also fail here, before any forcing is opened.
    const PhysicsOptions physics = physics_of(physics_argument);
    ForcingAdjustments adjustments;
    adjustments.wind_factor = wind_factor;
    adjustments.shortwave_factor = shortwave_factor;
    adjustments.air_temperature_offset = air_temperature_offset;
    // Held in a shared_ptr from the start, so the same object can be returned or attached to the
    // error without copying its columns.
    auto run = std::make_shared<MemoryRun>();
    // None, a str or an object with __fspath__, such as pathlib.Path, means a file; anything else
    // is taken as records. An array has no __fspath__ and so goes to the other branch.
    if (forcing.is_none() || py::isinstance<py::str>(forcing) ||
        py::hasattr(forcing, "__fspath__")) {
        // os.fspath returns a str unchanged and asks other objects for their path. These are
        // Python calls, so the path must be a finished C++ string before the GIL is released.
        const std::string path =
            forcing.is_none()
                ? named_forcing_path(parameters)
                : py::str(py::module_::import("os").attr("fspath")(forcing)).cast<std::string>();
        py::gil_scoped_release release;
        *run = run_in_memory(parameters, path, adjustments, keep_columns, physics);
    } else {
        // The forcing type decides how the rows are read, so the parameters are checked first: if
        // they are refused, that error comes before any about the records.
        const ForcingTable table =
            forcing_table_of(forcing, checked_parameters(parameters).forcing_type);
        // Released after the conversion, because forcing is a Python object and the table is what
        // the run reads.
        py::gil_scoped_release release;
        *run = run_in_memory(parameters, table, adjustments, keep_columns, "", physics);
    }
    // A stop does not discard the work: the error carries the step count and the run itself, so a
    // script can look at the results up to the stop. The GIL is held again here, as the dict and
    // the cast need.
    if (run->stopped) {
        py::dict extra;
        extra["steps_done"] = run->steps_done;
        extra["results"] = py::cast(run);
        // The order matters: error_already_set picks up the Python error that is pending, so that
        // error has to be set before the throw.
        set_input_error(*run->stopped, extra);
        throw py::error_already_set();
    }
    return run;
}

}  // namespace

void register_runs(py::module_& m) {
    // The arguments after kw_only must be named: run(p, f, 1.1) raises TypeError, so a factor
    // cannot slip into the wrong place. A factor of 1.0 and an offset of 0.0 are the neutral
    // values.
    m.def(
        "run",
        [](const ParameterSet& parameters, const py::object& forcing, double wind_factor,
           double shortwave_factor, double air_temperature_offset, const py::object& physics) {
            return run_lake_in_memory(parameters, forcing, wind_factor, shortwave_factor,
                                      air_temperature_offset, true, physics);
        },
        py::arg("parameters"), py::arg("forcing") = py::none(), py::kw_only(),
        py::arg("wind_factor") = 1.0, py::arg("shortwave_factor") = 1.0,
        py::arg("air_temperature_offset") = 0.0, py::arg("physics") = py::none(),
        R"(Runs the lake in memory and returns its Results.

forcing: records (read_forcing's array, or rows of the raw columns), a path, or None for
the parameters' forcing_file (a relative name taken from the folder of the "par.inf" they
were read from, as the model program started there). The run makes step_count + 1 steps,
exactly as the model program. wind_factor, shortwave_factor and air_temperature_offset (K)
change every record (a negative factor is refused). physics: a PhysicsOptions (None: every
option off). Releases the GIL while it runs. Raises InputError for bad parameters (a value
outside the range of its line) or records; a run that stops at a bad record, a value outside
its physical range (a temperature below absolute zero) or a non-finite value raises it with
steps_done and results. ValueError for an array that does not hold real numbers in rows.)");
    m.def(
        "run_summary",
        [](const ParameterSet& parameters, const py::object& forcing, double wind_factor,
           double shortwave_factor, double air_temperature_offset, const py::object& physics) {
            // The summary is returned by value, copied before the temporary shared_ptr lets go of
            // the run, so nothing of the run has to stay in memory. A stop still raises, as in
            // run.
            return run_lake_in_memory(parameters, forcing, wind_factor, shortwave_factor,
                                      air_temperature_offset, false, physics)
                ->summary;
        },
        py::arg("parameters"), py::arg("forcing") = py::none(), py::kw_only(),
        py::arg("wind_factor") = 1.0, py::arg("shortwave_factor") = 1.0,
        py::arg("air_temperature_offset") = 0.0, py::arg("physics") = py::none(),
        "As run, keeping no per-step data: returns only the Summary.");

    m.def(
        "unfinished_run",
        [](const std::filesystem::path& folder) { return unfinished_run_note(folder.string()); },
        py::arg("folder"),
        R"(The text of "Unfinished.txt" in a run folder, or None: while the mark is there, the
result files are not those of a finished run (the run is going on, was killed, or stopped at
the step its text names). A finished run removes it.)");
    // The C++ member lines is called messages in Python.
    py::class_<FolderRun>(m, "FolderRun", "The outcome of run_folder.")
        .def_readonly("status", &FolderRun::status,
                      "0 when the run finished, 1 when it stopped at a record or step.")
        .def_readonly("messages", &FolderRun::lines, "The console lines, pause prompts included.");
    m.def(
        "run_folder",
        [](const std::filesystem::path& folder) {
            // The whole run, file work included, goes on without the GIL; the FolderRun becomes a
            // Python object after the lambda has returned and the lock is held again. A run that
            // stops at a step is reported by its status and not, as in run, by an exception.
            py::gil_scoped_release release;
            return run_folder(folder.string());
        },
        py::arg("folder"),
        R"(Runs the model in a run folder as the model program started there would: reads
"par.inf", the forcing file it names (a relative name from the folder) and writes the three
result files there. Returns a FolderRun with the status and the console lines; pauses are
answered at once. Raises InputError where the model program would end with an error.)");
}

}  // namespace quarn::python
