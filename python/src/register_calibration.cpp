// quarn.calibrate: a calibration as quarn-calibrate runs it, returning the best set and scores.
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>

#include "bindings.h"
#include "model/calibrate/calibration_config.h"
#include "model/calibrate/calibration_run.h"

namespace quarn::python {
namespace {

// Looks for Ctrl-C a few times a second while the search runs without the GIL.
class InterruptWatch final : public SearchProgress {
public:
    // The search reports here after evaluations, and the numbers it passes are not used: the call
    // is only an occasion to look for signals. PyErr_CheckSignals runs handlers only on Python's
    // main thread and returns 0 on any other.
    void evaluated(long, long, double) override {
        const auto now = std::chrono::steady_clock::now();
        // The time test comes before the GIL is taken, so frequent evaluations do not queue for
        // it. With calls at 40, 90 and 130 ms after the last check, only the one at 130 ms goes
        // on.
        if (now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0) {
            // The Python error cannot travel through the C++ search, and leaving it set would
            // disturb whatever Python code runs next. The flag carries the news instead, and
            // calibrate raises a new KeyboardInterrupt once the search has returned.
            PyErr_Clear();
            stop.store(true);
        }
    }
    // Atomic because the search is given a pointer to it and may read it while evaluated sets it.
    // It is never set back to false, so each calibration needs its own watch.
    std::atomic<bool> stop{false};

private:
    // Starts at construction, so the first check comes no sooner than 100 ms into the watch's
    // life.
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// A score that is not defined is NaN in C++ and None in Python, where a NaN would not even equal
// itself. The py::object around none gives both branches a common type.
py::object score_value_object(double v) {
    return std::isnan(v) ? py::object(py::none()) : py::float_(v);
}

// Writes five keys for each group given and none for other groups, so two groups give ten keys. An
// empty list of groups gives an empty dict.
py::dict score_dict(const ScoreTable& table, const std::vector<ScoreGroup>& groups) {
    py::dict d;
    for (ScoreGroup g : groups) {
        for (ScoreKind k :
             {ScoreKind::n, ScoreKind::bias, ScoreKind::rmse, ScoreKind::mae, ScoreKind::nse}) {
            const ScoreName name{g, k};
            if (k == ScoreKind::n) {
                // The count is read from the table directly and stays an integer; it needs no NaN
                // test.
                d[py::str(score_name_text(name))] = table[g].n;
            } else {
                d[py::str(score_name_text(name))] = score_value_object(score_value(table, name));
            }
        }
    }
    return d;
}

// Used for both the best set and the uncalibrated one, so the two dicts have the same shape and
// can be compared key by key.
py::dict evaluation_dict(const Evaluation& e, const CalibrationConfig& config,
                         const std::vector<ScoreGroup>& groups) {
    py::dict parameters;
    for (std::size_t i = 0; i < config.parameters.size(); ++i) {
        // Value i belongs to parameter i of the configuration. The two lists must keep the same
        // order and length, as nothing here matches them by name.
        parameters[py::str(config.parameters[i].info->name)] = e.values[i];
    }
    py::dict scores;
    scores["calibration"] = score_dict(e.calibration, groups);
    // Without a validation period the key is absent, not None.
    if (config.has_validation) scores["validation"] = score_dict(e.validation, groups);
    py::dict d;
    d["parameters"] = parameters;
    d["objective"] = e.objective;
    d["evaluation"] = e.index;
    d["scores"] = scores;
    return d;
}

}  // namespace

void register_calibration(py::module_& m) {
    m.def(
        "calibrate",
        [](const std::filesystem::path& config_path, std::optional<int> threads,
           std::optional<long> evaluations, std::optional<unsigned long> seed,
           std::optional<std::filesystem::path> output, const py::object& physics) {
            // None becomes a null pointer so that the configuration's own physics section stands.
            // The result of physics_of(None) would instead be a set with every option off, and
            // would count as given.
            CalibrationConfig config = read_calibration_config(
                config_path.string(), physics.is_none() ? nullptr : &physics_of(physics));
            // An argument left at None gives an empty optional and keeps the configuration's
            // value. Zero is a given value: threads=0 replaces what the file says.
            if (threads) config.threads = *threads;
            if (evaluations) config.evaluations = *evaluations;
            if (seed) config.seed = *seed;
            if (output) config.output_folder = output->string();
            // Tested after the replacements, so the limits hold for the values in force, whether
            // they came from the file or from the call. Zero threads pass, zero evaluations do
            // not.
            if (config.threads < 0 || config.evaluations < 1 ||
                config.evaluations > max_calibration_evaluations) {
                throw py::value_error("threads must be >= 0 and evaluations from 1 to " +
                                      std::to_string(max_calibration_evaluations));
            }
            // The search gets pointers to the watch and to its flag, so the watch must outlive the
            // call to calibrate.
            InterruptWatch watch;
            CalibrationResult r;
            {
                // No Python object may be touched in this block. InterruptWatch takes the GIL back
                // for itself when it needs it.
                py::gil_scoped_release release;
                r = calibrate(config, &watch, &watch.stop);
            }
            // Read once the GIL is held again, as raising needs it. The flag decides even if the
            // search had just finished, and the result in `r` is then not returned.
            if (watch.stop.load()) {
                PyErr_SetNone(PyExc_KeyboardInterrupt);
                // error_already_set takes over the Python error set on the line before, so the two
                // lines belong together in this order.
                throw py::error_already_set();
            }
            // If no best set was found the dict starts empty: "parameters", "objective",
            // "evaluation" and "scores" are absent, while the keys below are still filled in.
            py::dict d = r.have_best ? evaluation_dict(r.best, config, r.groups) : py::dict();
            d["uncalibrated"] = evaluation_dict(r.uncalibrated, config, r.groups);
            d["evaluations"] = r.evaluations;
            d["planned"] = r.planned;
            d["seconds"] = r.seconds;
            d["threads"] = r.threads;
            d["output"] = config.output_folder;
            d["notes"] = r.notes;
            d["warnings"] = r.warnings;
            return d;
        },
        py::arg("config_path"), py::kw_only(), py::arg("threads") = py::none(),
        py::arg("evaluations") = py::none(), py::arg("seed") = py::none(),
        py::arg("output") = py::none(), py::arg("physics") = py::none(),
        R"(Runs the calibration a YAML configuration describes, exactly as quarn-calibrate does,
and fills its output folder (par.inf and the forcing file of the best set with their result
files, evaluations.csv, report.html).

threads, evaluations, seed and output replace the configuration's values when given (output
as a path from the current folder), and physics (a PhysicsOptions) its physics section; the
coefficients of an option that is on (thermocline_diffusion_a, ...) may be listed under
parameters. Returns a dict: "parameters" (name -> best value),
"objective", "evaluation" (its index in evaluations.csv), "scores" ({"calibration": {...},
"validation": {...}} with surface_rmse, surface_bias, ... of every group with observations;
None where a score is not defined), "uncalibrated" (the same for the run folder's own set),
"evaluations", "planned", "seconds", "threads", "output", "notes" and "warnings" (why the fit
may not be believed: validation scores made worse, parameters at a bound). Releases the GIL while
it runs. Ctrl-C stops the search, writes what was found and raises KeyboardInterrupt.
Raises InputError for mistakes in the configuration, the run folder or the observations.)");
}

}  // namespace quarn::python
