// quarn.Results and quarn.Summary: what a run in memory gives back.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <memory>

#include "bindings.h"
#include "model/run/depth_temperatures.h"
#include "model/run/memory_run.h"
#include "model/run/result_file_reader.h"

namespace quarn::python {
namespace {

// Gives a reference into the run, valid while the run keeps its columns. The getter,
// temperature_at and write all pass through here, so a run without columns fails in the same way
// in each: pybind11 turns std::invalid_argument into a Python ValueError.
const ColumnSink& columns_of(const MemoryRun& run) {
    if (!run.columns) throw std::invalid_argument("this run kept only its summary");
    return *run.columns;
}

// Looks the name up in the kept columns and copies the values into an array of its own, so
// changing the array in Python leaves the run as it was, and the array may outlive the run.
py::array_t<double> column_array(const MemoryRun& run, const std::string& name) {
    const std::vector<double> values = result_column(columns_of(run), name);
    py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), out.mutable_data());
    return out;
}

// The temperatures at the depths, steps x depths; with `frame` a long DataFrame (step,
// depth_m, temp_c), one row per step and depth, steps from 1.
py::object temperature_at(const MemoryRun& run, const std::vector<double>& depths, bool frame) {
    // Checked first, so a run without columns raises before any temperature is computed.
    const ColumnSink& columns = columns_of(run);
    DepthTemperatures t;
    {
        // The computation reads C++ data alone, which is what allows the release. The caller's
        // argument keeps the run, and with it the columns reference, alive meanwhile. Everything
        // after this block creates Python objects and needs the GIL back.
        py::gil_scoped_release release;
        t = depth_temperatures(columns.states, run.lake_depth_m, depths);
    }
    const auto steps = static_cast<py::ssize_t>(columns.states.size());
    const auto n = static_cast<py::ssize_t>(depths.size());
    // The temperatures come as one flat vector, the depths of a step side by side. That is also
    // the memory order of a steps x n array, so a straight copy fills it: with 2 depths, step 2
    // begins at flat index 2.
    if (!frame) {
        py::array_t<double> out({steps, n});
        std::copy(t.temp_c.begin(), t.temp_c.end(), out.mutable_data());
        // Hands the array over as the py::object the signature asks for by moving the handle; the
        // numbers are not copied again.
        return std::move(out);
    }
    // The long form has steps * n rows: 3 steps at 2 depths give three columns of 6 values.
    // Without steps or depths the columns are empty.
    py::array_t<long long> step(steps * n);
    py::array_t<double> depth(steps * n);
    py::array_t<double> temp(steps * n);
    for (py::ssize_t s = 0; s < steps; ++s) {
        for (py::ssize_t k = 0; k < n; ++k) {
            // Row s * n + k must match the order of t.temp_c, which is copied below without
            // reordering. With n = 2, s = 1 and k = 0 this is row 2, labelled step 2 and the first
            // depth.
            step.mutable_data()[s * n + k] = s + 1;
            depth.mutable_data()[s * n + k] = depths[static_cast<std::size_t>(k)];
        }
    }
    std::copy(t.temp_c.begin(), t.temp_c.end(), temp.mutable_data());
    py::dict data;
    data["step"] = step;
    data["depth_m"] = depth;
    data["temp_c"] = temp;
    // pandas is imported at this point and not when the module loads, so the plain array form
    // works without it; with frame=True a missing pandas raises ImportError.
    return py::module_::import("pandas").attr("DataFrame")(data);
}

// The counterpart of column_array for results read back from files: the lookup goes to the rows
// that were read, so the values carry the rounding of the files.
py::array_t<double> file_column_array(const RunResultRows& rows, const std::string& name) {
    const std::vector<double> values = result_file_column(rows, name);
    py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), out.mutable_data());
    return out;
}

// names, keys and __contains__ of a class whose columns are named as result_column_names()
// (or by their snake_case names of result_columns()).
template <typename Class>
Class& with_column_names(Class& cls) {
    using Held = typename Class::type;
    // The lambdas ignore the object they are called on, because the names are the same for every
    // instance. Held is there so that pybind11 can bind them as methods of the wrapped class,
    // which lets ResultFiles and Results share this code.
    cls.def_property_readonly(
           "names", [](const Held&) { return result_column_names(); },
           "The column names, in file order.")
        .def("keys", [](const Held&) { return result_column_names(); })
        .def(
            "__contains__",
            [](const Held&, const std::string& name) {
                // Either spelling counts as present: "Surfmod" is found among the file names,
                // "surface_temp" by the second search through the column infos. The comparison is
                // exact, so a difference in case gives False.
                const auto& names = result_column_names();
                const auto& infos = result_columns();
                return std::find(names.begin(), names.end(), name) != names.end() ||
                       std::any_of(infos.begin(), infos.end(),
                                   [&](const ResultColumnInfo& c) { return c.name == name; });
            },
            py::arg("name"));
    // Returned by reference so that the callers can go on chaining their own definitions onto the
    // same class.
    return cls;
}

}  // namespace

void register_results(py::module_& m) {
    py::class_<RunResultRows> files(m, "ResultFiles",
                                    R"(The result files of a run folder, as read_results reads them.

files["Surfmod"] is a column as a NumPy array, named as the columns of Results (names lists
them), one value per line of its file, as the files round them.)");
    // Adds the shared name methods first, then those that depend on how the rows are stored. The
    // length is the row count of the temperature file.
    with_column_names(files)
        .def("__getitem__", &file_column_array, py::arg("name"))
        .def("__len__", [](const RunResultRows& rows) { return rows.temperature.row_count; })
        .def("__repr__", [](const RunResultRows& rows) {
            return "quarn.ResultFiles(lines=" + std::to_string(rows.temperature.row_count) + ")";
        });
    m.def(
        "read_results",
        [](const std::filesystem::path& folder) {
            // pybind11 has already converted the folder to a C++ path, so the reading needs no
            // Python. The result is turned into a Python object after the lambda returns, when the
            // release has ended.
            py::gil_scoped_release release;
            return read_run_results(folder.string());
        },
        py::arg("folder"),
        R"(Reads Temperature.txt, Depth.txt and Flux.txt of a run folder (as 1qn, run_folder or
Results.write leave them) into a ResultFiles, with the reader the front end uses. Raises
quarn.InputError naming the file and line that does not read.)");
    py::class_<IceSeason>(m, "IceSeason", "One ice season: result lines of ice-on and ice-off.")
        .def_readonly("on_step", &IceSeason::on_step,
                      "First result line with ice; -1 when the run starts under ice.")
        .def_readonly("off_step", &IceSeason::off_step,
                      "First line without ice after it; -1 when the run ends under ice.")
        .def_readonly("max_ice_thickness_m", &IceSeason::max_ice_thickness_m)
        .def("__repr__", [](const IceSeason& s) {
            // std::to_string writes a floating-point value with six decimals, so a thickness of
            // 0.25 reads 0.250000 here; the attribute itself keeps its full precision.
            return "quarn.IceSeason(on_step=" + std::to_string(s.on_step) +
                   ", off_step=" + std::to_string(s.off_step) +
                   ", max_ice_thickness_m=" + std::to_string(s.max_ice_thickness_m) + ")";
        });
    py::class_<StratifiedPeriod>(m, "StratifiedPeriod", R"(One stratified period: result lines.

A line is stratified when the top of the water (the mixed layer) is at least 1 degree C
warmer than the bottom; spells shorter than a day are left out and spells less than 30
days apart are one period.)")
        .def_readonly("start_step", &StratifiedPeriod::start_step,
                      "First stratified line; -1 when the run starts stratified.")
        .def_readonly("end_step", &StratifiedPeriod::end_step,
                      "First line after it not stratified; -1 when the run ends stratified.")
        .def_readonly("days", &StratifiedPeriod::days,
                      "Its length in days (an open end counted from line 1 or to the run's end).")
        .def_readonly("max_difference_c", &StratifiedPeriod::max_difference_c,
                      "The greatest top-minus-bottom difference in it, degrees C.")
        .def("__repr__", [](const StratifiedPeriod& p) {
            // Shows the limits and the length; the greatest difference has to be read from its
            // attribute. An open end appears as -1.
            return "quarn.StratifiedPeriod(start_step=" + std::to_string(p.start_step) +
                   ", end_step=" + std::to_string(p.end_step) + ", days=" + std::to_string(p.days) +
                   ")";
        });
    // Python and C++ names cross here: Python's seasons is the C++ member winters, while the C++
    // member seasons appears as ice_episodes. Swapping them would still compile, as both are lists
    // of ice spells, but scripts would then count short skins of ice as winters.
    py::class_<RunSummary>(m, "Summary", "A run's summary; result lines count from 1.")
        .def_readonly("steps", &RunSummary::steps)
        .def_readonly("seasons", &RunSummary::winters,
                      "The ice winters, by the rule of quarn-batch's summary and the scores: a\n"
                      "spell of ice shorter than a day is left out, spells less than 90 days\n"
                      "apart are one winter.")
        .def_readonly("ice_episodes", &RunSummary::seasons,
                      "Every spell of ice as it came, skins of an hour too.")
        .def_readonly("max_surface_temp_c", &RunSummary::max_surface_temp_c)
        .def_readonly("mean_surface_temp_c", &RunSummary::mean_surface_temp_c)
        .def_readonly("mean_mixed_layer_depth_m", &RunSummary::mean_mixed_layer_depth_m)
        .def_readonly("max_ice_thickness_m", &RunSummary::max_ice_thickness_m)
        .def_readonly("stratified_periods", &RunSummary::stratified,
                      "The stratified periods (StratifiedPeriod), by the rule of quarn-batch's\n"
                      "summary.")
        .def_readonly("stratified_spells", &RunSummary::stratified_spells,
                      "Every spell of stratified lines as it came (days 0).")
        .def_readonly("time_step_s", &RunSummary::time_step_s, "Seconds a result line.")
        .def("__repr__", [](const RunSummary& s) {
            // The count comes from winters, so it agrees with the length of the seasons attribute
            // in Python and not with that of ice_episodes.
            return "quarn.Summary(steps=" + std::to_string(s.steps) +
                   ", seasons=" + std::to_string(s.winters.size()) +
                   ", max_surface_temp_c=" + std::to_string(s.max_surface_temp_c) +
                   ", max_ice_thickness_m=" + std::to_string(s.max_ice_thickness_m) + ")";
        });

    m.def(
        "result_columns",
        [] {
            // Builds a new list of new dicts on every call, so a script may change what it gets
            // without affecting later calls.
            py::list list;
            for (const ResultColumnInfo& c : result_columns()) {
                py::dict d;
                d["name"] = c.name;
                d["file_name"] = c.file_name;
                d["units"] = c.units;
                d["long_name"] = c.long_name;
                list.append(d);
            }
            return list;
        },
        "The result columns in file order, each a dict: name (snake_case), file_name (the\n"
        "files' header, its alias), units (as CF attributes write them) and long_name.");

    // The holder is a shared_ptr because the run functions create the run in one: the returned
    // object, or the one attached to an InputError, then shares ownership instead of copying the
    // columns. dynamic_attr lets Python code set further attributes on a Results.
    py::class_<MemoryRun, std::shared_ptr<MemoryRun>> results(m, "Results", py::dynamic_attr(),
                                                              R"(The results of a run.

results["Surfmod"] is a column as a NumPy array, named as in the result files' headers
(names lists them; the sediment columns of Temperature.txt and Depth.txt are
"Temperature.Botsedmax" and "Depth.Botsedmax") or by its snake_case name
(results["surface_temp"]; result_columns() lists both), in the files' units, not rounded.)");
    // The length comes from steps_done and not from the columns, so len() works on a run that kept
    // just its summary, while indexing it raises ValueError.
    with_column_names(results)
        .def("__getitem__", &column_array, py::arg("name"))
        .def("__len__", [](const MemoryRun& run) { return run.steps_done; })
        .def_readonly("steps_done", &MemoryRun::steps_done, "Steps made.")
        .def_readonly("warnings", &MemoryRun::warnings, "Warnings of the physics, in order.")
        .def_readonly("summary", &MemoryRun::summary, "The run's Summary.")
        .def_readonly("run_seconds", &MemoryRun::run_seconds,
                      "Wall time of the time loop alone, seconds.")
        .def(
            "write",
            [](const MemoryRun& run, const std::filesystem::path& folder) {
                // Fetched before the release and before the folder is used, so a run without
                // columns raises ValueError and writes nothing. The writing itself works on C++
                // data and lets other Python threads run.
                const ColumnSink& columns = columns_of(run);
                py::gil_scoped_release release;
                write_result_files(columns, folder.string());
            },
            py::arg("folder"),
            "Writes Temperature.txt, Depth.txt and Flux.txt into the folder, byte for byte\n"
            "as the model program writes them.")
        .def("temperature_at", &temperature_at, py::arg("depths"), py::arg("frame") = false,
             R"(The water temperature (degrees C) at the depths (m below the top of the water;
under ice below the ice) on every step: the mixed layer at its temperature, the thermocline
below it in the model's profile, the bottom temperature at the lake depth and below. A
NumPy array of steps x depths; with frame=True a pandas DataFrame with one row per step
and depth: step (from 1), depth_m, temp_c. These are the temperatures the scores compare
with observations. ValueError for a negative or non-finite depth.)");
}

}  // namespace quarn::python
