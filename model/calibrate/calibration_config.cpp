// Reading the YAML configuration of a calibration; every mistake names the file and line.
#include "model/calibrate/calibration_config.h"

// g++ 12 reports a dangling pointer inside yaml-cpp's own node lookup templates (a known
// false alarm of that compiler with this library's headers); it is not about this file.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>

#include "model/general_number_text.h"
#include "model/input_error.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// More threads than this would be a typing mistake rather than a machine.
constexpr long max_threads = 1024;

// A limit of a parameter for messages: "1", "0.5 m" (no unit for a pure number).
std::string limit_text(double value, const char* unit) {
    const std::string u = unit;
    return general_number_text(value, 15) + (u.empty() || u == "-" ? "" : " " + u);
}

class ConfigReader {
public:
    explicit ConfigReader(std::string path) : path_(std::move(path)) {}

    long line_of(const YAML::Node& node) const { return node.Mark().line + 1; }

    [[noreturn]] void fail(const YAML::Node& node, const std::string& field,
                           const std::string& expected, const std::string& found) const {
        throw InputError({path_, line_of(node)}, field, expected, found);
    }
    [[noreturn]] void fail(long line, const std::string& message) const {
        throw InputError({path_, line}, message);
    }

    std::string found_text(const YAML::Node& node) const {
        if (node.IsScalar()) return quoted_text(node.Scalar());
        if (node.IsSequence()) return "a list";
        if (node.IsMap()) return "a mapping";
        return "nothing";
    }

    double number(const YAML::Node& node, const std::string& field) const {
        if (node.IsScalar()) {
            const std::string& text = node.Scalar();
            const char* first = text.data();
            const char* last = first + text.size();
            if (first != last && *first == '+') ++first;
            double value = 0;
            const auto r = std::from_chars(first, last, value);
            if (!text.empty() && r.ec == std::errc() && r.ptr == last && std::isfinite(value)) {
                return value;
            }
        }
        fail(node, field, "a number", found_text(node));
    }

    long whole(const YAML::Node& node, const std::string& field, long lowest) const {
        if (node.IsScalar()) {
            const std::string& text = node.Scalar();
            long value = 0;
            const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
            if (!text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size() &&
                value >= lowest) {
                return value;
            }
        }
        fail(node, field, "a whole number >= " + std::to_string(lowest), found_text(node));
    }

    std::string text(const YAML::Node& node, const std::string& field) const {
        if (!node.IsScalar() || node.Scalar().empty())
            fail(node, field, "a path", found_text(node));
        return node.Scalar();
    }

    std::string resolved(const std::string& relative) const {
        const fs::path p(relative);
        if (p.is_absolute()) return p.string();
        return (fs::path(path_).parent_path() / p).lexically_normal().string();
    }

    std::string existing_file(const YAML::Node& node, const std::string& field) const {
        const std::string p = resolved(text(node, field));
        if (!fs::is_regular_file(p)) fail(node, field, "an existing file", quoted_text(p));
        return p;
    }

    // A mapping names each key once; yaml-cpp keeps both entries of a repeated key.
    void once(std::set<std::string>& seen, const YAML::Node& key, const std::string& field) const {
        if (!seen.insert(key.Scalar()).second) fail(key, field, "each name once", "it again");
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

StepRange read_period(const ConfigReader& r, const YAML::Node& node, const std::string& field) {
    if (!node.IsSequence() || node.size() != 2) {
        r.fail(node, field, "[first step, last step]", r.found_text(node));
    }
    const long first = r.whole(node[0], field, 1);
    const long last = r.whole(node[1], field, 1);
    if (last < first) r.fail(node[1], field, "a last step >= the first", r.found_text(node[1]));
    return {first, last};
}

// A choice: a number, or on/off (true/false, yes/no) for a switch.
double choice_value(const ConfigReader& r, const YAML::Node& node, const std::string& field,
                    const CalibratableParameter& info) {
    if (std::string(info.name) == "sediments" && node.IsScalar()) {
        const std::string& s = node.Scalar();
        if (s == "on" || s == "true" || s == "yes" || s == "1") return 1;
        if (s == "off" || s == "false" || s == "no" || s == "0") return 0;
        r.fail(node, field, "on or off", r.found_text(node));
    }
    const double v = r.number(node, field);
    if (v != 0 && v != 1 && v != 2) r.fail(node, field, "0, 1 or 2", r.found_text(node));
    return v;
}

ParameterSpace read_parameter(const ConfigReader& r, const YAML::Node& key,
                              const YAML::Node& value) {
    const std::string name = key.Scalar();
    const CalibratableParameter* info = find_calibratable(name);
    if (info == nullptr) {
        r.fail(key, "parameters", "one of " + calibratable_names_text(), quoted_text(name));
    }
    const std::string field = "parameters: " + name;
    ParameterSpace space;
    space.info = info;
    space.config_line = r.line_of(key);
    if (!value.IsSequence() || value.size() < 2) {
        r.fail(value, field, "[low, high] or a list of choices", r.found_text(value));
    }
    // [low, high, log]: a range searched on a log scale.
    const bool log_range = info->target != CalibratedTarget::choice && value.size() == 3 &&
                           value[2].IsScalar() && value[2].Scalar() == "log";
    if (info->target == CalibratedTarget::choice || (value.size() > 2 && !log_range)) {
        space.is_choice = true;
        for (const YAML::Node& item : value) {
            const double v = info->target == CalibratedTarget::choice
                                 ? choice_value(r, item, field, *info)
                                 : quantised(r.number(item, field));
            if (info->target != CalibratedTarget::choice &&
                (v < info->lowest || v > info->highest)) {
                r.fail(item, field,
                       "a value from " + limit_text(info->lowest, "") + " to " +
                           limit_text(info->highest, info->unit),
                       r.found_text(item));
            }
            for (double c : space.choices) {
                if (c == v) r.fail(item, field, "choices that differ", r.found_text(item));
            }
            space.choices.push_back(v);
        }
        return space;
    }
    space.low = quantised(r.number(value[0], field));
    space.high = quantised(r.number(value[1], field));
    if (space.low < info->lowest || space.low > info->highest) {
        r.fail(value[0], field, "a low bound >= " + limit_text(info->lowest, info->unit),
               r.found_text(value[0]));
    }
    if (space.high > info->highest) {
        r.fail(value[1], field, "a high bound <= " + limit_text(info->highest, info->unit),
               r.found_text(value[1]));
    }
    if (!(space.high > space.low)) {
        r.fail(value[1], field, "a high bound above the low bound", r.found_text(value[1]));
    }
    space.log_scale = log_range;
    if (log_range && !(space.low > 0)) {
        r.fail(value[0], field, "a low bound > 0 for a log scale", r.found_text(value[0]));
    }
    return space;
}

void read_observations(const ConfigReader& r, const YAML::Node& node, CalibrationConfig& c) {
    if (!node.IsMap()) r.fail(node, "observations", "a mapping", r.found_text(node));
    std::set<std::string> seen;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string key = it->first.Scalar();
        r.once(seen, it->first, "observations: " + key);
        const std::string field = "observations: " + key;
        if (key == "temperature") {
            c.temperature_path = r.existing_file(it->second, field);
        } else if (key == "ice") {
            c.ice_path = r.existing_file(it->second, field);
        } else if (key == "ice_thickness") {
            c.ice_thickness_path = r.existing_file(it->second, field);
        } else {
            r.fail(it->first, "observations", "temperature, ice or ice_thickness",
                   quoted_text(key));
        }
    }
}

void read_periods(const ConfigReader& r, const YAML::Node& node, CalibrationConfig& c) {
    if (!node.IsMap()) r.fail(node, "periods", "a mapping", r.found_text(node));
    std::set<std::string> seen;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string key = it->first.Scalar();
        r.once(seen, it->first, "periods: " + key);
        if (key == "calibration") {
            c.calibration = read_period(r, it->second, "periods: calibration");
        } else if (key == "validation") {
            c.validation = read_period(r, it->second, "periods: validation");
            c.has_validation = true;
        } else {
            r.fail(it->first, "periods", "calibration or validation", quoted_text(key));
        }
    }
}

void read_objective(const ConfigReader& r, const YAML::Node& node, CalibrationConfig& c) {
    if (!node.IsMap() || node.size() == 0) {
        r.fail(node, "objective", "a mapping of score names to weights", r.found_text(node));
    }
    std::set<std::string> seen;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string key = it->first.Scalar();
        r.once(seen, it->first, "objective: " + key);
        const auto score = parse_score_name(key);
        if (!score) {
            r.fail(it->first, "objective",
                   "a score name such as surface_rmse, bottom_bias or ice_days_rmse",
                   quoted_text(key));
        }
        const double w = r.number(it->second, "objective: " + key);
        if (w < 0)
            r.fail(it->second, "objective: " + key, "a weight >= 0", r.found_text(it->second));
        c.objective.push_back({*score, w, r.line_of(it->first)});
    }
}

}  // namespace

CalibrationConfig read_calibration_config(const std::string& path) {
    const ConfigReader r(path);
    if (!fs::is_regular_file(path)) throw InputError({path, 0}, "cannot open the file");
    YAML::Node root;
    try {
        root = YAML::LoadFile(path);
    } catch (const YAML::Exception& e) {
        throw InputError({path, e.mark.line + 1}, "not valid YAML: " + e.msg);
    }
    if (!root.IsMap()) throw InputError({path, 1}, "expected a mapping of settings");

    CalibrationConfig c;
    c.config_path = path;
    c.output_folder = r.resolved("calibrated");
    bool have_run = false, have_parameters = false;
    long output_line = 0;
    std::set<std::string> seen;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const YAML::Node& key = it->first;
        const YAML::Node& value = it->second;
        const std::string k = key.Scalar();
        r.once(seen, key, k);
        if (k == "run") {
            c.run_folder = r.resolved(r.text(value, "run"));
            c.run_line = r.line_of(value);
            if (!fs::is_directory(c.run_folder)) {
                r.fail(value, "run", "an existing folder", quoted_text(c.run_folder));
            }
            if (!fs::is_regular_file(fs::path(c.run_folder) / "par.inf")) {
                r.fail(value, "run", "a folder holding par.inf", quoted_text(c.run_folder));
            }
            have_run = true;
        } else if (k == "observations") {
            read_observations(r, value, c);
        } else if (k == "periods") {
            read_periods(r, value, c);
        } else if (k == "objective") {
            read_objective(r, value, c);
        } else if (k == "parameters") {
            if (!value.IsMap() || value.size() == 0) {
                r.fail(value, "parameters", "a mapping of names to ranges", r.found_text(value));
            }
            for (auto p = value.begin(); p != value.end(); ++p) {
                ParameterSpace space = read_parameter(r, p->first, p->second);
                for (const ParameterSpace& other : c.parameters) {
                    if (other.info == space.info) {
                        r.fail(p->first, "parameters", "each name once",
                               quoted_text(space.info->name));
                    }
                }
                c.parameters.push_back(std::move(space));
            }
            have_parameters = true;
        } else if (k == "evaluations") {
            c.evaluations = r.whole(value, "evaluations", 1);
        } else if (k == "seed") {
            c.seed = static_cast<unsigned long>(r.whole(value, "seed", 0));
        } else if (k == "threads") {
            const long threads = r.whole(value, "threads", 0);
            if (threads > max_threads) {
                r.fail(value, "threads", "at most " + std::to_string(max_threads),
                       r.found_text(value));
            }
            c.threads = static_cast<int>(threads);
        } else if (k == "local_starts") {
            c.local_starts = static_cast<int>(r.whole(value, "local_starts", 0));
        } else if (k == "local_share") {
            c.local_share = r.number(value, "local_share");
            if (c.local_share < 0 || c.local_share >= 1) {
                r.fail(value, "local_share", "a share in [0, 1)", r.found_text(value));
            }
        } else if (k == "output") {
            c.output_folder = r.resolved(r.text(value, "output"));
            output_line = r.line_of(value);
        } else {
            r.fail(key, "setting",
                   "run, observations, periods, objective, parameters, evaluations, seed, threads, "
                   "local_starts, local_share or output",
                   quoted_text(k));
        }
    }
    if (!have_run) r.fail(1, "run: missing: expected the folder holding par.inf");
    // The output folder gets a par.inf and a forcing file of its own: never the run folder's.
    std::error_code ec;
    if (fs::equivalent(c.output_folder, c.run_folder, ec)) {
        r.fail(output_line > 0 ? output_line : 1,
               "output: the output folder is the run folder; its par.inf and forcing file would "
               "be replaced");
    }
    if (!have_parameters) r.fail(1, "parameters: missing: expected the parameters to vary");
    if (c.objective.empty()) r.fail(1, "objective: missing: expected score names with weights");
    if (c.temperature_path.empty() && c.ice_path.empty() && c.ice_thickness_path.empty()) {
        r.fail(1, "observations: missing: expected temperature, ice or ice_thickness files");
    }
    return c;
}

}  // namespace quarn
