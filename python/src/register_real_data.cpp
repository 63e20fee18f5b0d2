// Meteorology CSV files, lake.yaml and its runs for Python: the raw values, which the
// package's realdata module turns into DataFrames and Datasets with dates.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>

#include "bindings.h"
#include "model/lake_config/lake_config.h"
#include "model/lake_config/lake_run.h"
#include "model/output/summary_dates.h"
#include "model/physics/physics_warnings.h"
#include "model/run/depth_temperatures.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"

namespace quarn::python {
namespace {

// Allocates a new NumPy array and copies the values in, so the array owns its data and the vector
// may be a temporary, as the one run_dict passes from result_column. It creates a Python object,
// so the caller must hold the GIL.
py::array_t<double> array_of(const std::vector<double>& values) {
    py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), out.mutable_data());
    return out;
}

// Computes every stamp from its index instead of adding up steps: first 1000, step 3600 and n 3
// give 1000, 4600, 8200. The index is widened to 64 bits before the product, and n = 0 gives an
// empty array.
py::array_t<std::int64_t> times_of(std::int64_t first, std::int64_t step, std::size_t n) {
    py::array_t<std::int64_t> out(static_cast<py::ssize_t>(n));
    auto* t = out.mutable_data();
    for (std::size_t i = 0; i < n; ++i) t[i] = first + step * static_cast<std::int64_t>(i);
    return out;
}

// The names of the met variables in the returned table: the multi-layer models' names.
const char* met_key(MetVariable v) {
    // The first match wins, so a variable listed under several names is returned under the
    // earliest one in the table.
    for (const MetColumnName& c : met_column_names()) {
        if (c.variable == v) return c.name;
    }
    return "";
}

py::dict met_dict(const std::string& path, double utc_offset_hours, int fill_gaps) {
    MetReadOptions options;
    // Hours become whole minutes: 5.75 gives 345 and -3.5 gives -210. Rounding comes before the
    // cast because a bare cast would drop a minute whenever the product falls just below a whole
    // number.
    options.utc_offset_minutes = static_cast<int>(std::lround(utc_offset_hours * 60));
    options.fill_max_records = fill_gaps;
    const MetTable t = read_met_table(path, options);
    py::dict columns;
    // The enum value doubles as the index into t.values. Keys therefore enter the dict in enum
    // order, whatever the order in the CSV, and a variable the table lacks gets no key at all.
    for (int v = 0; v < met_variable_count; ++v) {
        if (t.has(static_cast<MetVariable>(v))) {
            columns[met_key(static_cast<MetVariable>(v))] = array_of(t.values[v]);
        }
    }
    py::list fills;
    for (const MetFill& f : t.fills) fills.append(py::make_tuple(f.after_line, f.records, f.what));
    py::dict out;
    out["time"] = times_of(t.first_time, t.step, static_cast<std::size_t>(t.records()));
    out["columns"] = columns;
    out["ignored"] = t.ignored_columns;
    out["fills"] = fills;
    out["step"] = t.step;
    return out;
}

py::dict lake_dict(const std::string& path) {
    const LakeConfig c = read_lake_config(path);
    py::dict parameters;
    for (const ParameterInfo& p : parameter_table()) {
        // Text parameters are left out of this dict, so a caller that looks one up by name here
        // gets a KeyError.
        if (p.kind != ParameterKind::text) parameters[p.name] = get_parameter(c.parameters, p.name);
    }
    py::dict out;
    out["path"] = c.path;
    out["parameters"] = parameters;
    out["start"] = c.start;
    // Without a stop the key is still there, holding None. Both arms are converted to py::object
    // because the conditional needs one common type.
    out["stop"] = c.has_stop ? py::object(py::int_(c.stop)) : py::object(py::none());
    out["utc_offset_minutes"] = c.utc_offset_minutes;
    out["time_zone"] = c.time_zone;
    out["met"] = c.met_file;
    out["forcing_file"] = c.classic_file;
    out["forcing_type"] = c.classic_type == forcing_type_a ? "A" : (c.classic_type ? "B" : "");
    out["snowfall"] = c.met_options.snowfall;
    out["snow_threshold_c"] = c.met_options.snow_threshold_c;
    out["output_folder"] = c.output_folder;
    py::list files;
    if (c.write_classic) files.append("classic");
    if (c.write_csv) files.append("csv");
    if (c.write_netcdf) files.append("netcdf");
    out["files"] = files;
    out["depths"] = c.depths;
    return out;
}

// The run of a lake.yaml with a met file in memory: the result columns by name, the
// temperatures at the configuration's depths; and, when asked, its files as quarn run
// writes them.
py::dict run_dict(const std::string& path, bool write_files) {
    const LakeConfig c = read_lake_config(path);
    // Refused before any planning, with the error placed at the configuration's forcing line.
    if (c.met_file.empty()) {
        throw InputError({path, c.forcing_line},
                         "run_lake_yaml runs a meteorology CSV (forcing: met:); a classic "
                         "forcing file runs with quarn.run");
    }
    // One run: into the output folder's files as quarn run writes them (when asked), and into
    // memory for the arrays.
    const MetRunPlan plan = plan_met_run(c);
    const LakeParameters params = lake_parameters(plan.parameters, path);
    // Sized from the plan for both branches below, although the branch that writes files hands on
    // just the configuration.
    ColumnSink sink(plan.records);
    SummarySink summary_sink;
    // The tee gets the addresses of both sinks, which must therefore outlive the run; one pass of
    // the model fills the columns and the summary together.
    TeeSink both({&sink, &summary_sink});
    LakeRunReport report;
    {
        // The run touches no Python object, so other Python threads may work meanwhile. The block
        // ends the release, also when an exception leaves it, before the lists and arrays below
        // are built.
        py::gil_scoped_release release;
        if (write_files) {
            report = run_lake_config(c, &both);
        } else {
            // This branch leaves report as it was constructed; the notes and scores of a run come
            // from the branch above.
            run_lake_config_in_memory(c, plan, both);
        }
    }
    py::list notes;
    for (const std::string& n : report.notes) notes.append(n);
    for (const std::string& n : report.scores) notes.append(n);
    py::dict columns;
    py::dict aliases;
    const auto& infos = result_columns();
    // Every result column but "step": results.csv's and results.nc's.
    for (std::size_t k = 1; k < infos.size(); ++k) {
        // Two names are in play: the sink is searched by the file name, while Python gets the
        // column under its other name. The aliases dict leads from the first to the second.
        columns[infos[k].name] = array_of(result_column(sink, infos[k].file_name));
        aliases[infos[k].file_name] = infos[k].name;
    }
    const std::size_t n = sink.states.size();
    py::array_t<double> temp(
        {static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(c.depths.size())});
    // The pointer walks the array row by row, so states must stay the outer loop and depths the
    // inner one. With 2 depths, the second state's first value lands at flat index 2.
    double* t = temp.mutable_data();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < c.depths.size(); ++k) {
            *t++ = water_temperature_c(sink.states[i], params.lake_depth, c.depths[k]);
        }
    }
    const TimeAxis axis = c.time_axis(static_cast<std::int64_t>(params.time_step));
    // The winters and stratified periods by date (the stamps of their result lines).
    RunSummary summary = summary_sink.summary();
    group_summary(summary, params.time_step);
    py::list periods;
    for (const DatedPeriod& p : summary_dates(summary, axis)) {
        py::dict d;
        d["kind"] = dated_period_kind(p.kind);
        d["start_step"] = p.start_step;
        d["end_step"] = p.end_step;
        d["start"] = p.start;
        d["end"] = p.end;
        d["days"] = p.days;
        d["max"] = p.max;
        periods.append(d);
    }
    py::dict out;
    out["aliases"] = aliases;
    out["time"] = times_of(c.start, static_cast<std::int64_t>(params.time_step), n);
    // The offset at the start alone; a zone that changes its clocks may have another one later in
    // the run, which is why the zone goes along too.
    out["utc_offset_minutes"] = axis.offset_at(c.start);
    out["time_zone"] = c.time_zone;
    out["columns"] = columns;
    out["depth"] = c.depths;
    out["temp"] = temp;
    out["notes"] = notes;
    out["periods"] = periods;
    out["configuration"] = path;
    return out;
}

}  // namespace

void register_real_data(py::module_& m) {
    m.def("_read_met", &met_dict, py::arg("path"), py::arg("utc_offset") = 0.0,
          py::arg("fill_gaps") = 0, "The raw values of a meteorology CSV (see quarn.read_met).");
    m.def("_read_lake", &lake_dict, py::arg("path"),
          "The values of a lake.yaml (quarn.read_lake).");
    // write_files defaults to true, so a call with just a path also writes the configured output.
    m.def("_run_lake_yaml", &run_dict, py::arg("path"), py::arg("write_files") = true,
          "The run of a lake.yaml (quarn.run_lake_yaml).");
}

}  // namespace quarn::python
