// Reading the YAML configuration of a calibration; every mistake names the file and line.
#include "model/calibrate/calibration_config.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "model/formats/general_number_text.h"
#include "model/formats/physics_option_table.h"
#include "model/lake_config/lake_config.h"
#include "model/lake_config/lake_run.h"
#include "model/support/input_error.h"
#include "model/support/yaml_reader.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// More threads than this would be a typing mistake rather than a machine.
constexpr long max_threads = 1024;

// What a path names, without throwing; `problem` tells why a path that may exist cannot be
// looked at (a name too long, a folder without permission) and stays empty when it is absent.
fs::file_type kind_of(const std::string& path, std::string& problem) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // Tested before `ec`, because the library may report an absent path as an error too; in the
    // other order `problem` would be filled for a path that simply is not there.
    if (st.type() == fs::file_type::not_found) return fs::file_type::not_found;
    if (ec) {
        problem = ec.message();
        return fs::file_type::unknown;
    }
    // fs::status follows links, so a link to a regular file counts as a regular file for the
    // callers.
    return st.type();
}

// The found part of a message about a path: the shortened path and why it cannot be used.
std::string path_found(const std::string& path, const std::string& problem) {
    return path_text(path) + (problem.empty() ? "" : " (" + problem + ")");
}

// A limit of a parameter for messages: "1", "0.5 m" (no unit for a pure number).
std::string limit_text(double value, const char* unit) {
    const std::string u = unit;
    return general_number_text(value, 15) + (u.empty() || u == "-" ? "" : " " + u);
}

// The YAML reader with the checks that need the file system or a memory of keys already seen. The
// code in this file counts on `fail` not returning: `whole` ends with it and has no value to give
// after it, and the readers below go on as if the tested condition held.
class ConfigReader : public YamlReader {
public:
    using YamlReader::YamlReader;

    // The number must fill the whole scalar: from_chars stops at the "." of "12.5" and at the "e"
    // of "1e3", so `r.ptr` is short of the end and both are refused. It also takes no leading
    // blank or "+". A number too large for a long sets `r.ec` and ends in the same message.
    // `lowest` itself is allowed.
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

    // Gives back the resolved path, not the text of the file, so later code can open it without
    // knowing where the configuration lies. The file is only looked at here, not opened.
    std::string existing_file(const YAML::Node& node, const std::string& field) const {
        const std::string p = resolved(text(node, field, "a path"));
        std::string problem;
        if (kind_of(p, problem) != fs::file_type::regular) {
            fail(node, field, "an existing file", path_found(p, problem));
        }
        return p;
    }

    // A mapping names each key once; yaml-cpp keeps both entries of a repeated key.
    void once(std::set<std::string>& seen, const YAML::Node& key, const std::string& field) const {
        // insert reports false in `second` for a key already in the set. Callers keep one set per
        // mapping, so the same key may still stand in two different sections.
        if (!seen.insert(key.Scalar()).second) fail(key, field, "each name once", "it again");
    }
};

// A bound of a period: a step number, or a date-time of the lake's calendar (`last`: the
// last step at or before it; a date alone then means the end of that day).
long period_bound(const ConfigReader& r, const YAML::Node& node, const std::string& field,
                  const CalibrationConfig& c, bool last) {
    std::int64_t utc = 0;
    bool date_only = false;
    std::string problem;
    // A test of shape only: "2015-07-31" has ten characters and a "-" at index 4. Shorter text
    // such as "2015-7-31" is read as a step number and fails there.
    const bool is_date = node.IsScalar() && node.Scalar().size() >= 10 && node.Scalar()[4] == '-';
    // Steps count from 1. No upper end is tested, here or for dates, so a bound may lie beyond the
    // last step of the run.
    if (!is_date) return r.whole(node, field, 1);
    if (c.lake == nullptr) {
        r.fail(node, field,
               "a step number (a date needs run: to name a lake.yaml, whose time section gives "
               "the calendar)",
               r.found_text(node));
    }
    // An empty `problem` leads to the general message with an example date; otherwise the reason
    // given by `lake_time_of` is put after the field name.
    if (!lake_time_of(*c.lake, node.Scalar(), utc, problem, &date_only)) {
        if (problem.empty()) r.fail(node, field, "a date such as 2015-07-31", r.found_text(node));
        r.fail(r.line_of(node), field + " " + problem);
    }
    // The step in seconds. A met plan's own step goes before the lake's time_step_minutes, which
    // is why `run:` must be handled before any period: it sets both `lake` and `met_plan`. Without
    // a met step, 60 minutes give 3600.
    const std::int64_t step =
        c.met_plan != nullptr && c.met_plan->met.step > 0
            ? c.met_plan->met.step
            : static_cast<std::int64_t>(std::llround(c.lake->parameters.time_step_minutes * 60));
    // Seconds from the start of the run, negative for an instant before it.
    const std::int64_t from_start = utc - c.lake->start;
    long line = 0;
    // Step n begins (n - 1) * step seconds after the start. With a step of 3600, an instant 1 s
    // after the start gives 3600 / 3600 + 1 = 2, and 3601 s gives 7200 / 3600 + 1 = 3; the start
    // itself gives 3599 / 3600 + 1 = 1.
    if (!last) {
        // The first step at or after the instant.
        line = static_cast<long>((from_start + step - 1) / step) + 1;
        if (from_start <= 0) line = 1;
        if (from_start < 0) {
            r.fail(node, field, "a date not before the lake's time.start",
                   r.found_text(node) + " (the run starts " +
                       iso_time_text(c.lake->start, c.lake->utc_offset_minutes) + ")");
        }
    } else {
        // For a date alone the last second of the day counts. With a run from midnight and a step
        // of 3600, the start day gives 86399 / 3600 + 1 = 24, while a date-time 9000 s after the
        // start gives 2 + 1 = 3.
        const std::int64_t end = date_only ? from_start + 86400 - 1 : from_start;
        // Tested on the end of the day, so for a run that starts at noon the start day is still a
        // valid last date (-43200 + 86399 = 43199). As a first date the same day is refused, since
        // it begins before the run.
        if (end < 0) {
            r.fail(node, field, "a date not before the lake's time.start",
                   r.found_text(node) + " (the run starts " +
                       iso_time_text(c.lake->start, c.lake->utc_offset_minutes) + ")");
        }
        line = static_cast<long>(end / step) + 1;
    }
    return line;
}

// Reads a pair whose two ends both belong to the period. Step numbers and dates may be mixed, as
// each bound is read on its own.
StepRange read_period(const ConfigReader& r, const YAML::Node& node, const std::string& field,
                      const CalibrationConfig& c) {
    if (!node.IsSequence() || node.size() != 2) {
        r.fail(node, field, "[first step, last step] or [first date, last date]",
               r.found_text(node));
    }
    const long first = period_bound(r, node[0], field, c, false);
    const long last = period_bound(r, node[1], field, c, true);
    // The first bound rounds up to a step and the last rounds down, so dates in the right order
    // can still fail here: with hourly steps, 00:10 to 00:50 on the start day of a midnight run
    // gives first 2 and last 1, a period without a step.
    if (last < first) r.fail(node[1], field, "a last step >= the first", r.found_text(node[1]));
    return {first, last};
}

// A choice: a number, or on/off (true/false, yes/no) for a switch.
double choice_value(const ConfigReader& r, const YAML::Node& node, const std::string& field,
                    const CalibratableParameter& info) {
    // Only this parameter takes words. They are compared exactly, so "On" is refused, and a scalar
    // never gets past this block: it returns or fails.
    if (std::string(info.name) == "sediments" && node.IsScalar()) {
        const std::string& s = node.Scalar();
        if (s == "on" || s == "true" || s == "yes" || s == "1") return 1;
        if (s == "off" || s == "false" || s == "no" || s == "0") return 0;
        r.fail(node, field, "on or off", r.found_text(node));
    }
    const double v = r.number(node, field);
    // Exact comparison is enough for these whole values, and a NaN differs from all three and so
    // fails too.
    if (v != 0 && v != 1 && v != 2) r.fail(node, field, "0, 1 or 2", r.found_text(node));
    return v;
}

// Tells a range from a list of choices by the parameter's target and the number of items. For a
// numeric parameter [0.1, 10] is a range, [0.1, 10, log] a range on a log scale and [0.1, 0.2,
// 0.5] three choices. The result keeps a pointer to the parameter's table entry, which later code
// compares to find a parameter given twice.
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
    // One value would leave nothing to vary, so at least two items are needed.
    if (!value.IsSequence() || value.size() < 2) {
        r.fail(value, field, "[low, high] or a list of choices", r.found_text(value));
    }
    // [low, high, log]: a range searched on a log scale.
    const bool log_range = info->target != CalibratedTarget::choice && value.size() == 3 &&
                           value[2].IsScalar() && value[2].Scalar() == "log";
    // For a choice parameter two items are two choices, not bounds: [0, 2] leaves out 1. A longer
    // numeric list ending in "log" is no log range, and its "log" is then read as a number.
    if (info->target == CalibratedTarget::choice || (value.size() > 2 && !log_range)) {
        space.is_choice = true;
        for (const YAML::Node& item : value) {
            const double v = info->target == CalibratedTarget::choice
                                 ? choice_value(r, item, field, *info)
                                 : quantised(r.number(item, field));
            // The limits belong to the allowed values and are tested after quantising, on the
            // value that is stored. A choice parameter skips this, as `choice_value` has already
            // limited it.
            if (info->target != CalibratedTarget::choice &&
                (v < info->lowest || v > info->highest)) {
                r.fail(item, field,
                       "a value from " + limit_text(info->lowest, "") + " to " +
                           limit_text(info->highest, info->unit),
                       r.found_text(item));
            }
            // Compares the values, not their text: [on, 1] for a switch is refused because both
            // give 1, and so are two numbers that become equal when quantised.
            for (double c : space.choices) {
                if (c == v) r.fail(item, field, "choices that differ", r.found_text(item));
            }
            space.choices.push_back(v);
        }
        return space;
    }
    // Both bounds are quantised first, so the checks below hold for the numbers the range really
    // has. Bounds that become equal are refused as an empty range.
    space.low = quantised(r.number(value[0], field));
    space.high = quantised(r.number(value[1], field));
    if (space.low < info->lowest || space.low > info->highest) {
        r.fail(value[0], field, "a low bound >= " + limit_text(info->lowest, info->unit),
               r.found_text(value[0]));
    }
    // No test against the lowest value is needed here: the low bound has passed it, and the next
    // check puts the high bound above the low one.
    if (space.high > info->highest) {
        r.fail(value[1], field, "a high bound <= " + limit_text(info->highest, info->unit),
               r.found_text(value[1]));
    }
    // Written as a negation so that a NaN, for which every ordering is false, is refused as well.
    if (!(space.high > space.low)) {
        r.fail(value[1], field, "a high bound above the low bound", r.found_text(value[1]));
    }
    space.log_scale = log_range;
    // The logarithm needs a positive number; testing the low bound is enough, since the high one
    // is above it.
    if (log_range && !(space.low > 0)) {
        r.fail(value[0], field, "a low bound > 0 for a log scale", r.found_text(value[0]));
    }
    return space;
}

// Each kind of file is optional here, and a path left empty means it was not given. Whether there
// is at least one is decided in `read_calibration_config`, after the lake's own files have been
// considered.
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

// To be called once `run:` has been handled, since dates need the lake's start and step. Without a
// calibration entry `c.calibration` keeps the value it had.
void read_periods(const ConfigReader& r, const YAML::Node& node, CalibrationConfig& c) {
    if (!node.IsMap()) r.fail(node, "periods", "a mapping", r.found_text(node));
    std::set<std::string> seen;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string key = it->first.Scalar();
        r.once(seen, it->first, "periods: " + key);
        if (key == "calibration") {
            c.calibration = read_period(r, it->second, "periods: calibration", c);
        } else if (key == "validation") {
            c.validation = read_period(r, it->second, "periods: validation", c);
            // Tells later code that the validation range was given and is not just its initial
            // value.
            c.has_validation = true;
        } else {
            r.fail(it->first, "periods", "calibration or validation", quoted_text(key));
        }
    }
}

// Turns each score name into its parsed form with a weight from 0 to max_objective_weight, both
// included. An entry of weight 0 is stored like the others. The line of the name goes with it.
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
        if (w > max_objective_weight) {
            r.fail(it->second, "objective: " + key,
                   "a weight <= " + general_number_text(max_objective_weight, 15),
                   r.found_text(it->second));
        }
        c.objective.push_back({*score, w, r.line_of(it->first)});
    }
}

// The line of the marker "---" that starts the document whose first node is on `node_line`
// (1-based): the nearest such line at or before it; `node_line` when there is none.
long document_start_line(const std::string& path, long node_line) {
    // Opened in binary so that a "\r" before the line end stays visible to the marker test.
    // Reading stops at `node_line`, so markers of later documents are not seen.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    long number = 0, marker = 0;
    while (number < node_line && std::getline(in, line)) {
        ++number;
        // rfind with position 0 tests the start of the line only. The next character must be a
        // blank, a tab, a carriage return or nothing: "--- a: 1" is a marker, "----" is not.
        if (line.rfind("---", 0) == 0 &&
            (line.size() == 3 || line[3] == ' ' || line[3] == '\t' || line[3] == '\r')) {
            marker = number;
        }
    }
    return marker > 0 ? marker : node_line;
}

// Identity of what a path names (links followed), for comparisons that spellings of the
// same folder cannot fool.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity& o) const {
        // Two absent paths are never equal; without the `exists` tests their zero device and inode
        // numbers would match.
        return exists && o.exists && device == o.device && inode == o.inode;
    }
};

// stat follows links, so a link and its target give the same identity. Any failure, also a missing
// permission, counts as absent.
FileIdentity identity_of(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino};
}

// Absolute, with links of the existing part followed and "." and ".." resolved, also in
// the part that does not exist yet ("/a/run/new/.." is "/a/run").
fs::path normalised(const std::string& p) {
    // The error codes keep these calls from throwing. When one fails, the path goes on in the form
    // reached so far, so the caller gets a less resolved path rather than an error.
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    if (ec) a = fs::path(p);
    fs::path w = fs::weakly_canonical(a, ec);
    if (ec) w = a;
    return w.lexically_normal();
}

std::vector<std::string> components(const fs::path& p) {
    std::vector<std::string> parts;
    for (const fs::path& part : p) {
        // A path with a slash at its end has an empty last part; dropping it makes "/a/run/" and
        // "/a/run" the same list.
        if (!part.empty()) parts.push_back(part.string());
    }
    return parts;
}

// True when `inner` is `outer` or lies below it: by the normalised names, or by device and
// inode of `outer` against `inner` and each folder above it.
bool lies_within(const fs::path& inner, const fs::path& outer) {
    const std::vector<std::string> in = components(inner);
    const std::vector<std::string> out = components(outer);
    // Compared part by part, so "/a/run2" does not lie within "/a/run", as it would by a plain
    // text prefix. The size test must come first, because std::equal reads as many parts of `in`
    // as `out` has.
    if (out.size() <= in.size() && std::equal(out.begin(), out.end(), in.begin())) return true;
    // The names can differ for one folder, for example by letter case on a file system that
    // ignores it, so the identity is tried next. An `outer` that does not exist has none to
    // compare.
    const FileIdentity folder = identity_of(outer);
    if (!folder.exists) return false;
    // Climbs from `inner` to the root. Parts that do not exist yet match nothing and are passed
    // over until an existing folder is reached; the root is its own parent, which ends the loop.
    for (fs::path q = inner;; q = q.parent_path()) {
        if (identity_of(q) == folder) return true;
        if (q == q.parent_path() || q.empty()) return false;
    }
}

// The physics section: option names to values, read by the option table's reader.
void read_physics(const ConfigReader& r, const YAML::Node& node, CalibrationConfig& c) {
    if (!node.IsMap()) r.fail(node, "physics", "a mapping of physics options", r.found_text(node));
    std::vector<PhysicsOptionEntry> entries;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!it->second.IsScalar())
            r.fail(it->second, it->first.Scalar(), "a value", r.found_text(it->second));
        // The line goes along with each option so that a message about it can point to its place.
        entries.push_back({it->first.Scalar(), it->second.Scalar(), r.line_of(it->first)});
    }
    c.physics = read_physics_options(entries, r.path());
    // Also serves as the sign that the section was given: `read_calibration_config` takes the
    // lake's physics only while this is 0.
    c.physics_line = r.line_of(node);
}

}  // namespace

// Shortens a long path for messages, keeping its start and its end, where the file name is. Up to
// 73 bytes it is shown whole; 74 bytes become 30 + "..." + 40. The lengths are bytes of the path,
// counted before `printable_text` is applied.
std::string path_text(const std::string& path) {
    constexpr std::size_t head = 30, tail = 40;
    if (path.size() <= head + tail + 3) return "\"" + printable_text(path) + "\"";
    // Cut between UTF-8 characters, never inside one.
    std::size_t h = head;
    while (h > 0 && (static_cast<unsigned char>(path[h]) & 0xC0) == 0x80) --h;
    // A byte of the form 10xxxxxx continues a character. The head's end moves back and the tail's
    // start moves forward over such bytes, so both pieces can only get shorter and never overlap.
    std::size_t t = path.size() - tail;
    while (t < path.size() && (static_cast<unsigned char>(path[t]) & 0xC0) == 0x80) ++t;
    return "\"" + printable_text(path.substr(0, h)) + "..." + printable_text(path.substr(t)) + "\"";
}

// Lists what the configuration itself names, for `check_output_folder`. With a lake configuration
// there need be no par.inf, so the lake file and its met file take its place. The first text of
// each pair is worded to fit into that function's messages.
std::vector<CalibrationInput> configured_inputs(const CalibrationConfig& c) {
    std::vector<CalibrationInput> inputs{{"the configuration", c.config_path}};
    if (c.lake != nullptr) {
        inputs.push_back({"the lake configuration", c.lake_path});
        if (!c.lake->met_file.empty()) inputs.push_back({"the met file", c.lake->met_file});
    } else {
        inputs.push_back(
            {"the run folder's par.inf", (fs::path(c.run_folder) / "par.inf").string()});
    }
    for (const std::string* p : {&c.temperature_path, &c.ice_path, &c.ice_thickness_path}) {
        if (!p->empty()) inputs.push_back({"the observation file", *p});
    }
    return inputs;
}

// Refuses an output folder in three steps: one that is or contains the run folder, one that
// contains an input, and one where a file to be written is already an input under another name. A
// folder below the run folder passes: for the run "/a/run" the output "/a/run/calibrated" is
// allowed, unless an input lies in it.
void check_output_folder(const CalibrationConfig& c, const std::vector<CalibrationInput>& inputs,
                         const std::vector<std::string>& written) {
    const InputPlace where{c.config_path, c.output_line > 0 ? c.output_line : 1};
    const char* const advice = ": a calibration never writes over its inputs; name another folder";
    const fs::path out = normalised(c.output_folder);
    const fs::path run = normalised(c.run_folder);
    if (lies_within(run, out)) {
        // Only chooses the message; both cases are refused.
        const bool same =
            components(run) == components(out) || identity_of(run) == identity_of(out);
        throw InputError(where, same ? "output: the output folder is the run folder (" +
                                           path_text(c.run_folder) +
                                           "); its par.inf and forcing file would be replaced"
                                     : "output: the output folder lies above the run folder (" +
                                           path_text(c.run_folder) + ")" + advice);
    }
    for (const CalibrationInput& input : inputs) {
        if (lies_within(normalised(input.path), out)) {
            throw InputError(where, "output: the output folder holds " + input.what + " (" +
                                        path_text(input.path) + ")" + advice);
        }
    }
    // Finds links that the folder test misses: the input's path lies elsewhere, but a name in the
    // output folder leads to the same file, and writing to that name would change the input.
    for (const std::string& name : written) {
        const FileIdentity target = identity_of(out / name);
        if (!target.exists) continue;
        for (const CalibrationInput& input : inputs) {
            if (identity_of(input.path) == target) {
                throw InputError(where, "output: \"" + printable_text(name) +
                                            "\" in the output folder is " + input.what + " (" +
                                            path_text(input.path) + ")" + advice);
            }
        }
    }
}

// Must run after the physics options have their final values, as it looks at the switch each
// varied option depends on.
void check_physics_parameters(const CalibrationConfig& c) {
    for (const ParameterSpace& p : c.parameters) {
        if (p.info->target != CalibratedTarget::physics) continue;
        // Relies on every parameter with the physics target having the same name in the option
        // table.
        const PhysicsOptionInfo& option = *find_physics_option(p.info->name);
        if (get_physics_option(c.physics, option.switch_name) == 0)
            throw InputError({c.config_path, p.config_line},
                             std::string("parameters: ") + p.info->name +
                                 ": varied while the physics option " + option.switch_name +
                                 " is off (switch it on under physics)");
    }
}

// Goes through the settings once in file order, holding back the periods, then fills gaps from the
// lake and checks what concerns several settings together. For the physics options the argument
// `physics` goes before the `physics:` section, and that before the lake's. The required settings
// are run, parameters, objective and, from either source, an observation file.
CalibrationConfig read_calibration_config(const std::string& path, const PhysicsOptions* physics) {
    const ConfigReader r(path);
    std::string problem;
    if (kind_of(path, problem) != fs::file_type::regular) {
        throw InputError({path, 0},
                         "cannot open the file" + (problem.empty() ? "" : " (" + problem + ")"));
    }
    YAML::Node root;
    try {
        // One configuration per file: a second document ("---") would be ignored silently.
        const std::vector<YAML::Node> documents = YAML::LoadAllFromFile(path);
        // An empty file has no documents; `root` then stays a null node and is refused below as
        // not being a mapping.
        if (!documents.empty()) root = documents.front();
        if (documents.size() > 1) {
            // yaml-cpp counts lines from 0, messages from 1. The node's mark is where its content
            // begins, which may be some lines after the "---".
            const long line = document_start_line(path, documents[1].Mark().line + 1);
            throw InputError({path, line},
                             "a second YAML document (\"---\"): expected one configuration "
                             "per file");
        }
    } catch (const YAML::Exception& e) {
        throw InputError({path, e.mark.line + 1}, "not valid YAML: " + e.msg);
    }
    if (!root.IsMap()) throw InputError({path, 1}, "expected a mapping of settings");

    CalibrationConfig c;
    c.config_path = path;
    c.output_folder = r.resolved("calibrated");
    bool have_run = false, have_parameters = false;
    YAML::Node periods(YAML::NodeType::Undefined);  // read after run:, which gives the calendar
    std::set<std::string> seen;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const YAML::Node key = it->first;  // copies: it-> yields a temporary
        const YAML::Node value = it->second;
        const std::string k = key.Scalar();
        r.once(seen, key, k);
        if (k == "run") {
            c.run_folder = r.resolved(r.text(value, "run", "a path"));
            c.run_line = r.line_of(value);
            std::string why;
            const fs::file_type kind = kind_of(c.run_folder, why);
            const std::string ext = fs::path(c.run_folder).extension().string();
            // The kind is tested as well as the ending, so a folder named "x.yaml" is still
            // treated as a run folder.
            if (kind == fs::file_type::regular && (ext == ".yaml" || ext == ".yml")) {
                // A lake configuration: its folder stands for the run folder.
                c.lake_path = c.run_folder;
                c.lake = std::make_shared<const LakeConfig>(read_lake_config(c.lake_path));
                // The plan is made here because its step, when positive, is the one used to turn
                // the periods' dates into steps.
                if (!c.lake->met_file.empty())
                    c.met_plan = std::make_shared<const MetRunPlan>(plan_met_run(*c.lake, true));
                // A bare "lake.yaml" has an empty parent path, which stands for the current folder
                // and is written as "." below.
                c.run_folder = fs::path(c.lake_path).parent_path().string();
                if (c.run_folder.empty()) c.run_folder = ".";
                have_run = true;
                continue;
            }
            if (kind != fs::file_type::directory) {
                r.fail(value, "run", "an existing folder or lake.yaml",
                       path_found(c.run_folder, why));
            }
            // Needed only for a run folder; a lake configuration has left the loop body by now.
            if (kind_of((fs::path(c.run_folder) / "par.inf").string(), why) !=
                fs::file_type::regular) {
                r.fail(value, "run", "a folder holding par.inf", path_found(c.run_folder, why));
            }
            have_run = true;
        } else if (k == "observations") {
            read_observations(r, value, c);
        } else if (k == "periods") {
            periods = value;
        } else if (k == "objective") {
            read_objective(r, value, c);
        } else if (k == "parameters") {
            if (!value.IsMap() || value.size() == 0) {
                r.fail(value, "parameters", "a mapping of names to ranges", r.found_text(value));
            }
            for (auto p = value.begin(); p != value.end(); ++p) {
                ParameterSpace space = read_parameter(r, p->first, p->second);
                // Repeated names are found by their table entry instead of by `once`, so the set
                // of top-level keys is not mixed with parameter names.
                for (const ParameterSpace& other : c.parameters) {
                    if (other.info == space.info) {
                        r.fail(p->first, "parameters", "each name once",
                               quoted_text(space.info->name));
                    }
                }
                c.parameters.push_back(std::move(space));
            }
            have_parameters = true;
        } else if (k == "physics") {
            read_physics(r, value, c);
        } else if (k == "evaluations") {
            c.evaluations = r.whole(value, "evaluations", 1);
            if (c.evaluations > max_calibration_evaluations) {
                r.fail(value, "evaluations",
                       "at most " + std::to_string(max_calibration_evaluations),
                       r.found_text(value));
            }
        } else if (k == "seed") {
            // The lower limit 0 keeps a negative number from wrapping round to a huge seed in the
            // cast.
            c.seed = static_cast<unsigned long>(r.whole(value, "seed", 0));
        } else if (k == "threads") {
            const long threads = r.whole(value, "threads", 0);
            // Compared while still a long, so the cast to int below cannot cut off a large number.
            // The local_starts are handled the same way.
            if (threads > max_threads) {
                r.fail(value, "threads", "at most " + std::to_string(max_threads),
                       r.found_text(value));
            }
            c.threads = static_cast<int>(threads);
        } else if (k == "local_starts") {
            const long starts = r.whole(value, "local_starts", 0);
            if (starts > max_calibration_local_starts) {
                r.fail(value, "local_starts",
                       "at most " + std::to_string(max_calibration_local_starts),
                       r.found_text(value));
            }
            c.local_starts = static_cast<int>(starts);
        } else if (k == "local_share") {
            c.local_share = r.number(value, "local_share");
            if (c.local_share < 0 || c.local_share >= 1) {
                r.fail(value, "local_share", "a share in [0, 1)", r.found_text(value));
            }
        } else if (k == "output") {
            c.output_folder = r.resolved(r.text(value, "output", "a path"));
            c.output_line = r.line_of(value);
        } else {
            r.fail(key, "setting",
                   "run, observations, periods, objective, parameters, physics, evaluations, seed, "
                   "threads, local_starts, local_share or output",
                   quoted_text(k));
        }
    }
    // Comes before the periods are read: without a run a date would fail with a message about the
    // calendar instead of the missing setting.
    if (!have_run) r.fail(1, "run: missing: expected the folder holding par.inf");
    if (!have_parameters) r.fail(1, "parameters: missing: expected the parameters to vary");
    if (periods.IsDefined()) read_periods(r, periods, c);
    if (c.lake != nullptr) {
        // The lake's own physics and observations, unless the configuration gives its own.
        if (c.physics_line == 0) c.physics = c.lake->physics;
        // All or nothing: a configuration that names only an ice file does not get the lake's
        // temperature observations added.
        if (c.temperature_path.empty() && c.ice_path.empty() && c.ice_thickness_path.empty()) {
            c.temperature_path = c.lake->temperature_observations;
            c.ice_path = c.lake->ice_observations;
            c.ice_thickness_path = c.lake->ice_thickness_observations;
        }
    }
    // Replaces the options as a whole, not one by one, and before the check below, which must see
    // the options the runs will use.
    if (physics != nullptr) c.physics = *physics;
    check_physics_parameters(c);
    if (c.objective.empty()) r.fail(1, "objective: missing: expected score names with weights");
    // Asked only now, since the lake may have supplied the files.
    if (c.temperature_path.empty() && c.ice_path.empty() && c.ice_thickness_path.empty()) {
        r.fail(1, "observations: missing: expected temperature, ice or ice_thickness files");
    }
    // The output folder gets a par.inf and a forcing file of its own: never the run folder's,
    // nor a folder holding what the calibration reads.
    check_output_folder(c, configured_inputs(c), {});
    return c;
}

}  // namespace quarn
