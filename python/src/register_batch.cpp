// Batch runs: the runs table's checks and one row run as a summary record, for quarn.batch.
#include <pybind11/stl.h>

#include <filesystem>

#include "bindings.h"
#include "model/batch/batch_folder.h"
#include "model/batch/batch_messages.h"
#include "model/batch/batch_run.h"
#include "model/batch/batch_summary.h"
#include "model/batch/runs_table.h"

namespace quarn::python {
namespace {

// The table's records from (line, fields) pairs, the first being the header.
std::vector<CsvRecord> records_of(
    const std::vector<std::pair<long, std::vector<std::string>>>& rows) {
    // Turns the pairs that Python holds into the records the table parser takes. Each record keeps
    // its own line number, so a failed check can still name the line of the file although the rows
    // arrive from memory.
    std::vector<CsvRecord> records;
    records.reserve(rows.size());
    for (const auto& [line, fields] : rows) records.push_back({line, fields});
    return records;
}

// The member pointer picks which field is read, so one loop serves both the on and the off steps.
// There is one entry per winter in the order of `winters`, so entry i of both lists is about the
// same winter; no winters give an empty list.
py::list integer_list(const std::vector<IceSeason>& winters, long long IceSeason::*field) {
    py::list list;
    for (const IceSeason& w : winters) list.append(w.*field);
    return list;
}

// The record as a dict keyed by the summary's column names, typed: lists for the winters,
// None for what a failed run does not have. A run of no step has status "no_steps".
py::dict record_dict(const BatchRecord& r) {
    py::dict d;
    d["name"] = r.name;
    d["line"] = r.line;
    d["status"] = record_status(r);
    d["message"] = r.message;
    d["steps"] = r.steps;
    d["seconds"] = r.seconds;
    // A failed run returns here with the six keys above, and the keys below are left out of the
    // dict. Read "status" before using them.
    if (!r.ok) return d;
    d["ice_winters"] = r.winters.size();
    d["ice_on_steps"] = integer_list(r.winters, &IceSeason::on_step);
    d["ice_off_steps"] = integer_list(r.winters, &IceSeason::off_step);
    py::list thickness;
    // The same winter order as the step lists, so the three lists can be read side by side.
    for (const IceSeason& w : r.winters) thickness.append(w.max_ice_thickness_m);
    d["winter_max_ice_thickness_m"] = thickness;
    d["max_ice_thickness_m"] = r.summary.max_ice_thickness_m;
    d["max_surface_temp_c"] = r.summary.max_surface_temp_c;
    d["mean_surface_temp_c"] = r.summary.mean_surface_temp_c;
    d["mean_mixed_layer_depth_m"] = r.summary.mean_mixed_layer_depth_m;
    // The score keys are present only when the run was scored against observations.
    if (r.scored)
        for (const ScoreName& name : all_score_names()) {
            // score_value gives every score as a double, the count too. The count is cast back so
            // that Python sees 12 and not 12.0; the other scores stay floats.
            const double v = score_value(r.scores, name);
            if (name.kind == ScoreKind::n)
                d[py::str(score_name_text(name))] = static_cast<long>(v);
            else
                d[py::str(score_name_text(name))] = v;
        }
    return d;
}

}  // namespace

// The functions share one form of the runs table, (line, fields) pairs with the header first.
// read_runs_records makes it from a file, check_runs_table takes it whole, and run_batch_row takes
// the header and a single row of it, so rows can be run independently of each other.
void register_batch(py::module_& m) {
    m.def(
        "read_runs_records",
        [](const std::string& path) {
            std::vector<std::pair<long, std::vector<std::string>>> rows;
            // The reference is not const so that the fields can be moved out of each record
            // instead of copied.
            for (CsvRecord& r : read_csv_file(path)) rows.emplace_back(r.line, std::move(r.fields));
            return rows;
        },
        py::arg("path"),
        "The records of a runs table file as (line, fields) pairs, the header first.");
    m.def(
        "check_runs_table",
        [](const std::vector<std::pair<long, std::vector<std::string>>>& rows,
           const std::string& table_name, const std::string& base_folder) {
            // The table is built only for its checks and then dropped. Mistakes leave as
            // exceptions, so the returned bool says nothing about whether the table is valid.
            return runs_table_from_records(records_of(rows), table_name, base_folder)
                .has_observations;
        },
        py::arg("records"), py::arg("table_name"), py::arg("base_folder"),
        "Checks a runs table given as (line, fields) pairs, the header first, as quarn-batch\n"
        "does before any run (InputError naming the line and column); returns whether it has\n"
        "observation columns.");
    m.def(
        "run_batch_row",
        [](const std::vector<std::string>& header, const std::vector<std::string>& fields,
           long line, const std::string& table_name, const std::string& base_folder,
           const std::string& results_folder) {
            // Declared outside the block because record_dict makes Python objects and must run
            // after the GIL is held again, while the run itself fills the record without it.
            BatchRecord record;
            {
                // The arguments are already C++ strings and vectors, so nothing in this block
                // touches a Python object. Other Python threads can run their own rows meanwhile.
                py::gil_scoped_release release;
                const RunsTable table =
                    runs_table_from_records({{1, header}, {line, fields}}, table_name, base_folder);
                // The only data row is at index 0 whatever its line number; at() throws if the
                // table came out without rows.
                record = run_batch_row(table.rows.at(0), results_folder);
            }
            return record_dict(record);
        },
        py::arg("header"), py::arg("fields"), py::arg("line"), py::arg("table_name"),
        py::arg("base_folder"), py::arg("results_folder") = "",
        "Runs one row of a runs table (its header and fields) and returns its summary record as\n"
        "a dict keyed by the summary's column names. A failing run gives status 'failed' and\n"
        "its message; a bad row raises InputError. Releases the GIL while it runs.");
    m.def(
        "check_batch_threads",
        [](const py::object& threads) {
            if (threads.is_none()) return;
            // A Python bool is an int and has __index__, so True would pass as 1 thread if it were
            // not refused by type. Testing __index__ rather than int also lets NumPy integers
            // through.
            const bool whole = !py::isinstance<py::bool_>(threads) &&
                               py::hasattr(threads, "__index__") &&
                               !py::isinstance<py::float_>(threads);
            // The comparison is made by Python on its own integer, so a number too large for a C++
            // type does not overflow: 1 and 10**30 pass, while 0 and -2 go on to the error.
            if (whole && py::int_(threads).attr("__ge__")(1).cast<bool>()) return;
            throw InputError({"quarn.batch", 0}, "threads", "None or a whole number from 1",
                             quoted_text(py::repr(threads).cast<std::string>()));
        },
        py::arg("threads"),
        "Checks quarn.batch's threads argument: None (all cores) or a whole number from 1;\n"
        "InputError naming the argument otherwise.");
    // The Python object owns the locks. release() empties the list, a second release() finds it
    // empty already, and collecting the object drops any lock still held, so the caller must keep
    // a reference for as long as it writes to the folder.
    py::class_<BatchFolderLocks>(m, "BatchFolderLock",
                                 "The lock of a batch's results folder, as quarn-batch takes it:\n"
                                 "held until release() (or the process ends).")
        .def(py::init([](const std::string& folder) {
                 // Checked before the path reaches the file system, where a name ends at its first
                 // NUL: "a", NUL, "b" would create and lock the folder "a".
                 refuse_nul_in_path(folder, {folder, 0}, "results folder");
                 // The folder must exist before it can be locked. A folder that is already there
                 // is left as it is.
                 std::filesystem::create_directories(folder);
                 return lock_batch_folder(folder, 0, 1);
             }),
             py::arg("folder"),
             "Creates the folder when missing and locks it at once; InputError naming the lock\n"
             "file when another batch or model run is writing into it.")
        .def(
            "release", [](BatchFolderLocks& held) { held.locks.clear(); }, "Gives the lock up.");
    m.def("summary_columns", &summary_header, py::arg("scores") = false,
          "The columns of the batch summary, with the skill scores when `scores`.");
}

}  // namespace quarn::python
