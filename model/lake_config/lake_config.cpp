// Reading lake.yaml, and writing one from par.inf's values.
#include "model/lake_config/lake_config.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include "model/formats/general_number_text.h"
#include "model/formats/lake_parameters.h"
#include "model/formats/physics_option_table.h"
#include "model/met/met_table.h"
#include "model/output/result_variables.h"
#include "model/support/input_error.h"
#include "model/support/yaml_reader.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Turns a YAML lake file into a LakeConfig and writes such files from parameter values. Reader
// checks single values and the keys of a section; read_lake_config uses it section by section, and
// at the end has lake_parameters check the lake's values together. Both writers take their keys
// from the same two name lists that the reader accepts: lake_config_text makes a first file from a
// ParameterSet, lake_config_text_with rewrites a configuration with changed values.
// classic_run_parameters prepares the parameters for a run on a classic forcing file.
class Reader : public YamlReader {
public:
    using YamlReader::YamlReader;

    // Both bounds are themselves accepted, so a wind factor of exactly 0 or 10 passes.
    double number_in(const YAML::Node& node, const std::string& field, double low,
                     double high) const {
        const double v = number(node, field);
        if (v < low || v > high) {
            fail(node, field,
                 "a number from " + general_number_text(low, 15) + " to " +
                     general_number_text(high, 15));
        }
        return v;
    }

    // Compares the text as written, so "On" or "1" is refused. No return follows the last line:
    // the function relies on fail not coming back.
    bool on_off(const YAML::Node& node, const std::string& field) const {
        if (node.IsScalar()) {
            const std::string& s = node.Scalar();
            if (s == "on" || s == "true" || s == "yes") return true;
            if (s == "off" || s == "false" || s == "no") return false;
        }
        fail(node, field, "on or off");
    }

    // The check is made on the resolved path and that path is returned, so the file tested is the
    // one opened later. A folder is refused.
    std::string existing_file(const YAML::Node& node, const std::string& field) const {
        const std::string p = resolved(text(node, field));
        if (!fs::is_regular_file(p)) fail(node, field, "an existing file");
        return p;
    }

    // The entries of a mapping, each key once and known.
    std::vector<std::pair<YAML::Node, YAML::Node>> entries(
        const YAML::Node& map, const std::string& section,
        const std::vector<std::string>& known) const {
        if (!map.IsMap()) fail(map, section, "a mapping");
        std::vector<std::pair<YAML::Node, YAML::Node>> out;
        std::set<std::string> seen;
        for (const auto& kv : map) {
            // A key that is itself a list or a mapping has an empty scalar, so it is refused below
            // as unknown.
            const std::string key = kv.first.Scalar();
            bool ok = false;
            for (const std::string& k : known) ok = ok || k == key;
            if (!ok) {
                std::string list;
                for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
                fail(kv.first, section, "one of " + list);
            }
            // Refusing the second occurrence keeps one of two differing values from winning
            // unnoticed.
            if (!seen.insert(key).second) fail(kv.first, section, "each key once");
            out.emplace_back(kv.first, kv.second);
        }
        return out;
    }
};

// A default-constructed Node is null and counts as defined, so a key that was not given needs this
// type for IsDefined to tell it apart. Each variable needs its own call: assigning to a Node also
// changes the copies that share its data.
YAML::Node undefined() { return YAML::Node(YAML::NodeType::Undefined); }

std::vector<std::string> strings(const std::vector<const char*>& names) {
    return {names.begin(), names.end()};
}

// Hours may have fractions: 5.75 gives 345 minutes and -3.5 gives -210. Rounding keeps a product
// just below a whole number from losing a minute.
int offset_minutes(const Reader& r, const YAML::Node& node, const std::string& field) {
    return static_cast<int>(std::lround(r.number_in(node, field, -14, 14) * 60));
}

// A date-time of the time section: its own offset wins, else the zone's or the offset's.
std::int64_t read_stamp(const Reader& r, const YAML::Node& node, const std::string& field,
                        const LakeConfig& c) {
    const std::string text = r.text(node, field);
    std::int64_t t = 0;
    // An empty problem means that the text is no date-time at all. Otherwise it was readable but
    // has no single instant in the time zone, and the problem text says why.
    std::string problem;
    if (lake_time_of(c, text, t, problem)) return t;
    if (problem.empty()) r.fail(node, field, "a date-time such as 2015-01-01 00:00");
    r.fail(r.line_of(node), field + " " + problem);
}

void read_parameters(const Reader& r, const YAML::Node& section, const std::string& name,
                     const std::vector<const char*>& names, LakeConfig& c,
                     std::map<int, long>& line_of_par_line) {
    for (const auto& [key, value] : r.entries(section, name, strings(names))) {
        const std::string k = key.Scalar();
        const std::string field = name + "." + k;
        const ParameterInfo& info = parameter_info(k);
        double v = 0;
        // Only sediments takes words, stored as 1 or 0. Its other values go through number like
        // the rest, so a plain 1 works too.
        if (k == "sediments" && value.IsScalar() &&
            (value.Scalar() == "on" || value.Scalar() == "off")) {
            v = value.Scalar() == "on" ? 1 : 0;
        } else {
            v = r.number(value, field);
        }
        try {
            set_parameter(c.parameters, k, v);
        } catch (const std::invalid_argument&) {
            r.fail(value, field, "a whole number");
        }
        line_of_par_line[info.line] = r.line_of(value);
    }
}

}  // namespace

// These names are the keys accepted under lake: and also the order in which they are written. Each
// must be known to parameter_info, set_parameter and parameter_text, so a new name has to be added
// there as well.
const std::vector<const char*>& lake_section_names() {
    static const std::vector<const char*> names = {
        "latitude",     "wind_height",  "temperature_height", "lake_depth",  "sediment_depth",
        "fetch",        "water_albedo", "ice_albedo",         "snow_albedo", "time_step_minutes",
        "transparency", "sediments"};
    return names;
}

// Keys of the section initial:, used in the same two ways. The lists share no name, so a key
// placed in the wrong section is refused.
const std::vector<const char*>& initial_section_names() {
    static const std::vector<const char*> names = {
        "initial_profile",   "initial_bottom_temp_k", "initial_ml_depth",  "initial_shape_factor",
        "initial_ml_temp_c", "initial_ice_thickness", "initial_ice_temp_c"};
    return names;
}

// Returns true with the instant in utc. On false, problem is empty for text that is no date-time,
// and filled when the time zone cannot place it; read_stamp builds its message on this difference.
bool lake_time_of(const LakeConfig& c, const std::string& text, std::int64_t& utc,
                  std::string& problem, bool* date_only) {
    problem.clear();
    bool explicit_offset = false;
    // This reading is final when the text carries its own offset or no time zone is set. Otherwise
    // it only proves that the text is a date-time, and utc is computed again below.
    if (!parse_iso_time(text, c.utc_offset_minutes, utc, &explicit_offset)) return false;
    // Ten characters are a bare date such as 2015-01-01. The flag is set before the zone is looked
    // up, so it is valid even when that lookup fails.
    if (date_only != nullptr) *date_only = text.size() == 10;
    if (explicit_offset || c.time_zone.empty()) return true;
    std::int64_t local = 0;
    // Reading with offset 0 gives the wall-clock time as a plain count of seconds, which
    // zone_local_to_utc then moves to UTC.
    parse_iso_time(text, 0, local);
    switch (zone_local_to_utc(c.time_zone, local, utc)) {
        case LocalTime::unique:
            return true;
        case LocalTime::nonexistent:
            problem = quoted_text(text) + ": this local time does not exist in " + c.time_zone +
                      " (the clocks skip it)";
            return false;
        // The advice in this message works because a stamp with an explicit offset returns above,
        // before the zone is asked.
        case LocalTime::ambiguous:
            problem = quoted_text(text) + ": this local time occurs twice in " + c.time_zone +
                      " (the clocks go back); give it with its offset";
            return false;
        case LocalTime::unknown_zone:
            break;
    }
    problem = quoted_text(text) + ": unknown time zone " + quoted_text(c.time_zone);
    return false;
}

TimeAxis LakeConfig::time_axis(std::int64_t step) const {
    TimeAxis axis;
    axis.start = start;
    axis.step = step;
    axis.utc_offset_minutes = utc_offset_minutes;
    axis.time_zone = time_zone;
    return axis;
}

// The sections are first collected as nodes and then read in a fixed order, whatever their order
// in the file. Later steps depend on earlier ones: the stamps need the offset or zone, the forcing
// offset falls back on that of time:, and the default depths need the lake depth.
LakeConfig read_lake_config(const std::string& path) {
    const Reader r(path);
    YAML::Node root;
    try {
        root = YAML::LoadFile(path);
    } catch (const YAML::BadFile&) {
        // BadFile derives from YAML::Exception, so it has to be caught first to get its own
        // message.
        throw InputError({path, 0}, "cannot open the file");
    } catch (const YAML::Exception& e) {
        // The library counts lines from 0, InputError from 1.
        throw InputError({path, e.mark.line + 1}, "not YAML: " + e.msg);
    }
    if (!root.IsMap()) throw InputError({path, 1}, "the file is not a mapping of sections");
    LakeConfig c;
    c.path = path;
    std::map<int, long> line_of_par_line;

    // Sections and keys not given stay undefined nodes.
    YAML::Node lake = undefined(), initial = undefined(), time = undefined(), forcing = undefined(),
               observations = undefined(), output = undefined(), physics = undefined();
    for (const auto& [key, value] :
         r.entries(root, "lake configuration",
                   {"lake", "initial", "time", "forcing", "physics", "observations", "output"})) {
        const std::string k = key.Scalar();
        if (k == "lake") lake = value;
        if (k == "initial") initial = value;
        if (k == "time") time = value;
        if (k == "forcing") forcing = value;
        if (k == "observations") observations = value;
        if (k == "output") output = value;
        if (k == "physics") physics = value;
    }
    // A section written with nothing under it is a null node and counts as defined. It passes
    // these checks and is then refused by entries as not being a mapping.
    if (!lake.IsDefined()) throw InputError({path, 1}, "the section lake: is missing");
    if (!time.IsDefined()) throw InputError({path, 1}, "the section time: is missing");
    if (!forcing.IsDefined()) throw InputError({path, 1}, "the section forcing: is missing");
    read_parameters(r, lake, "lake", lake_section_names(), c, line_of_par_line);
    // A Node tests true when it is defined, so this section alone of the parameter sections may be
    // left out.
    if (initial)
        read_parameters(r, initial, "initial", initial_section_names(), c, line_of_par_line);

    // time: the offset or zone first, for the stamps.
    YAML::Node start = undefined(), stop = undefined();
    // Needed because an offset of 0 is a valid entry: the stored number could not show whether the
    // key was given, and the clash with time_zone would go unseen.
    bool offset_key = false;
    for (const auto& [key, value] :
         r.entries(time, "time", {"start", "utc_offset", "time_zone", "stop"})) {
        const std::string k = key.Scalar();
        // start and stop are only kept here, since utc_offset or time_zone may follow them in the
        // file and changes what they mean.
        if (k == "start") start = value;
        if (k == "stop") stop = value;
        if (k == "utc_offset") {
            c.utc_offset_minutes = offset_minutes(r, value, "time.utc_offset");
            offset_key = true;
        }
        if (k == "time_zone") {
            c.time_zone = r.text(value, "time.time_zone");
            int probe = 0;
            // The lookup serves only to learn whether the zone is known; the offset it finds is
            // not used.
            if (!zone_offset(c.time_zone, 0, probe))
                r.fail(value, "time.time_zone", "a known time zone such as America/Chicago");
        }
    }
    if (offset_key && !c.time_zone.empty()) {
        r.fail(r.line_of(time), "time: give either utc_offset or time_zone, not both");
    }
    if (!start.IsDefined())
        r.fail(r.line_of(time), "time: start is missing (the date-time of the first step)");
    c.start = read_stamp(r, start, "time.start", c);
    c.start_line = r.line_of(start);
    if (stop.IsDefined()) {
        c.has_stop = true;
        c.stop = read_stamp(r, stop, "time.stop", c);
        c.stop_line = r.line_of(stop);
        // Both are instants in UTC, so stamps with different offsets compare correctly. A stop
        // equal to the start is accepted.
        if (c.stop < c.start) r.fail(stop, "time.stop", "a date-time not before the start");
    }

    // forcing:
    c.forcing_line = r.line_of(forcing);
    // As with the time section, a flag is needed because 0 is a valid offset.
    bool offset_given = false;
    YAML::Node type_key = undefined();
    for (const auto& [key, value] :
         r.entries(forcing, "forcing",
                   {"met", "file", "type", "utc_offset", "snowfall", "snow_threshold_c",
                    "fill_gaps", "wind_factor", "shortwave_factor", "air_temperature_offset"})) {
        const std::string k = key.Scalar();
        if (k == "met") c.met_file = r.existing_file(value, "forcing.met");
        if (k == "file") {
            c.classic_file = r.existing_file(value, "forcing.file");
            // The path is kept in two forms: the resolved one for finding the file, and the text
            // of the YAML file, which classic_run_parameters passes on as the forcing file's name.
            c.classic_file_as_written = value.Scalar();
        }
        if (k == "type") {
            type_key = value;
            const std::string t = r.text(value, "forcing.type");
            // The digits stand for the same types as the letters, with 2 for A and 1 for B.
            if (t == "A" || t == "a" || t == "2") {
                c.classic_type = forcing_type_a;
            } else if (t == "B" || t == "b" || t == "1") {
                c.classic_type = forcing_type_b;
            } else {
                r.fail(value, "forcing.type", "A or B");
            }
        }
        if (k == "utc_offset") {
            c.forcing_utc_offset_minutes = offset_minutes(r, value, "forcing.utc_offset");
            offset_given = true;
        }
        if (k == "snowfall") c.met_options.snowfall = r.on_off(value, "forcing.snowfall");
        if (k == "snow_threshold_c") {
            c.met_options.snow_threshold_c =
                r.number_in(value, "forcing.snow_threshold_c", -10, 10);
        }
        if (k == "wind_factor")
            c.adjustments.wind_factor = r.number_in(value, "forcing.wind_factor", 0, 10);
        if (k == "shortwave_factor")
            c.adjustments.shortwave_factor = r.number_in(value, "forcing.shortwave_factor", 0, 10);
        if (k == "air_temperature_offset") {
            c.adjustments.air_temperature_offset =
                r.number_in(value, "forcing.air_temperature_offset", -20, 20);
        }
        if (k == "fill_gaps") {
            c.fill_gaps = static_cast<int>(r.number_in(value, "forcing.fill_gaps", 0, 1000));
        }
    }
    // The two sides are equal when both names are empty or both are set, so one test refuses
    // neither and both.
    if (c.met_file.empty() == c.classic_file.empty()) {
        r.fail(c.forcing_line,
               "forcing: give either met: (a meteorology CSV) or file: (a classic "
               "forcing file with its type:)");
    }
    if (!c.classic_file.empty() && c.classic_type == 0) {
        r.fail(c.forcing_line, "forcing: a classic file: needs its type: (A or B)");
    }
    if (!c.met_file.empty() && type_key.IsDefined()) {
        r.fail(type_key, "forcing.type", "no type with met: (the columns tell it)");
    }
    // Without its own offset the forcing takes that of time:, so utc_offset: -6 there gives -360
    // minutes here too. A met file under a time zone has no such single offset and must state one;
    // a classic file passes.
    if (!offset_given) {
        if (!c.time_zone.empty() && !c.met_file.empty()) {
            r.fail(c.forcing_line,
                   "forcing: give the utc_offset: of the met file's stamps (a "
                   "time zone's local stamps repeat an hour each autumn)");
        }
        c.forcing_utc_offset_minutes = c.utc_offset_minutes;
    }

    if (physics.IsDefined()) {
        // Names, values and ranges are the option table's; each entry named at its line.
        if (!physics.IsMap()) r.fail(physics, "physics", "a mapping of physics options");
        std::vector<PhysicsOptionEntry> entries;
        for (const auto& kv : physics) {
            // The scalar of a list or mapping would be an empty text, so nested values are stopped
            // here, before they reach the option table.
            if (!kv.second.IsScalar()) r.fail(kv.second, "physics." + kv.first.Scalar(), "a value");
            entries.push_back({kv.first.Scalar(), kv.second.Scalar(), r.line_of(kv.first)});
        }
        c.physics = read_physics_options(entries, path);
        // A line above 0 later tells lake_config_text_with that the section was given, even when
        // its options are all off.
        c.physics_line = r.line_of(physics);
    }

    if (observations.IsDefined()) {
        for (const auto& [key, value] :
             r.entries(observations, "observations", {"temperature", "ice", "ice_thickness"})) {
            const std::string k = key.Scalar();
            if (k == "temperature") {
                c.temperature_observations = r.existing_file(value, "observations.temperature");
            }
            if (k == "ice") c.ice_observations = r.existing_file(value, "observations.ice");
            if (k == "ice_thickness") {
                c.ice_thickness_observations = r.existing_file(value, "observations.ice_thickness");
            }
        }
    }

    c.output_folder = r.resolved("out");
    // Keeps an empty list apart from a missing key: depths: [] stays empty, while no key gives one
    // depth per metre at the end.
    bool depths_given = false;
    if (output.IsDefined()) {
        for (const auto& [key, value] :
             r.entries(output, "output", {"folder", "files", "depths"})) {
            const std::string k = key.Scalar();
            if (k == "folder") c.output_folder = r.resolved(r.text(value, "output.folder"));
            if (k == "files") {
                if (!value.IsSequence() || value.size() == 0) {
                    r.fail(value, "output.files", "a list of classic, csv, netcdf");
                }
                // A given list replaces the default choice instead of adding to it, so files:
                // [netcdf] writes no CSV.
                c.write_csv = false;
                for (const auto& item : value) {
                    const std::string f = item.IsScalar() ? item.Scalar() : "";
                    if (f == "classic") {
                        c.write_classic = true;
                    } else if (f == "csv") {
                        c.write_csv = true;
                    } else if (f == "netcdf") {
                        c.write_netcdf = true;
                    } else {
                        r.fail(item, "output.files", "classic, csv or netcdf");
                    }
                }
            }
            if (k == "depths") {
                if (!value.IsSequence()) r.fail(value, "output.depths", "a list of depths in m");
                depths_given = true;
                for (const auto& item : value) {
                    const double d = r.number_in(item, "output.depths", 0, 1e4);
                    // Equal depths are refused too: in 0, 1, 1 the third value fails.
                    if (!c.depths.empty() && d <= c.depths.back()) {
                        r.fail(item, "output.depths", "depths in increasing order");
                    }
                    c.depths.push_back(d);
                }
            }
        }
    }

    // The lake's values as par.inf's reader checks them, named at their line here.
    try {
        // Works on a copy so that the made-up forcing name, needed because the name is not among
        // the lake and initial keys, does not stay in the configuration. The result is dropped;
        // only the checks matter.
        ParameterSet probe = c.parameters;
        probe.forcing_file = "forcing";
        (void)lake_parameters(probe, path);
    } catch (const InputError& e) {
        InputError named = e;
        const auto at = line_of_par_line.find(static_cast<int>(e.where.line));
        named.where.line = at != line_of_par_line.end() ? at->second : r.line_of(lake);
        // An error without a field has its reason only in the message, so that text takes the
        // field's place and is not lost.
        throw InputError(named.where, named.field.empty() ? e.what() : named.field, named.expected,
                         named.found);
    }
    // Comes after the check, so every_metre works with a lake depth that lake_parameters has
    // accepted.
    if (!depths_given) c.depths = every_metre(c.parameters.lake_depth);
    return c;
}

// Writes the text of a first lake.yaml. With a start_text, that text is written as it stands and
// must be a date-time the reader accepts; without one, the date is made from the day of the year.
std::string lake_config_text(const ParameterSet& set, const std::string& start_text) {
    auto value = [&](const char* name) { return parameter_text(set, name); };
    std::string t =
        "# The lake of " + (set.path.empty() ? std::string("par.inf") : set.path) + "\n";
    t += "lake:\n";
    for (const char* name : lake_section_names())
        t += std::string("  ") + name + ": " + value(name) + "\n";
    t += "initial:\n";
    for (const char* name : initial_section_names())
        t += std::string("  ") + name + ": " + value(name) + "\n";
    t += "time:\n";
    if (start_text.empty()) {
        // par.inf knows the day of the year of the first record, not the year.
        const long day = std::lround(set.first_julian_day);
        // Day 1 is 1 January, hence the - 1. Day 32 gives 2001-02-01, and because 2001 is no leap
        // year day 60 gives 2001-03-01.
        const std::int64_t s = (days_from_civil(2001, 1, 1) + day - 1) * 86400;
        t += "  start: " + iso_time_text(s, 0).substr(0, 10) +
             " 00:00   # the first record's date and time: set the year and the hour\n";
    } else {
        t += "  start: " + start_text + "\n";
    }
    t += "  utc_offset: 0\n";
    t += "forcing:\n";
    t += "  file: " + set.forcing_file + "\n";
    t += std::string("  type: ") + (set.forcing_type == forcing_type_a ? "A" : "B") + "\n";
    t += "output:\n  folder: out\n  files: [classic, csv]\n";
    return t;
}

// The parameters, adjustments, physics options and output folder come from the arguments, the rest
// from c. The forcing section is copied from the file at c.path, which is read again here and so
// must still be there.
std::string lake_config_text_with(const LakeConfig& c, const ParameterSet& set,
                                  const ForcingAdjustments& adjustments,
                                  const PhysicsOptions& physics, const std::string& output_folder,
                                  const std::string& heading) {
    const YAML::Node root = YAML::LoadFile(c.path);
    // The new text may be saved in another folder, where a relative path would lead elsewhere.
    auto absolute = [](const std::string& p) {
        return fs::absolute(p).lexically_normal().string();
    };
    YAML::Emitter out;
    out << YAML::BeginMap;
    auto section = [&](const char* name, const std::vector<const char*>& names) {
        out << YAML::Key << name << YAML::Value << YAML::BeginMap;
        for (const char* n : names) out << YAML::Key << n << YAML::Value << parameter_text(set, n);
        out << YAML::EndMap;
    };
    section("lake", lake_section_names());
    section("initial", initial_section_names());
    // The time section of the configuration's instants (a row or a caller may have set them),
    // each stamp with its offset.
    const TimeAxis axis = c.time_axis(3600);
    out << YAML::Key << "time" << YAML::Value << YAML::BeginMap;
    // The offset in the stamp makes it mean one instant: an autumn hour that occurs twice in the
    // zone is read back without doubt.
    out << YAML::Key << "start" << YAML::Value << iso_time_text(c.start, axis.offset_at(c.start));
    if (c.time_zone.empty()) {
        out << YAML::Key << "utc_offset" << YAML::Value
            << general_number_text(c.utc_offset_minutes / 60.0, 17);
    } else {
        out << YAML::Key << "time_zone" << YAML::Value << c.time_zone;
    }
    if (c.has_stop)
        out << YAML::Key << "stop" << YAML::Value << iso_time_text(c.stop, axis.offset_at(c.stop));
    out << YAML::EndMap;
    out << YAML::Key << "forcing" << YAML::Value << YAML::BeginMap;
    for (const auto& kv : root["forcing"]) {
        const std::string k = kv.first.Scalar();
        // These keys are written below from the adjustments argument. Copying them as well would
        // give a key twice, which entries refuses.
        if (k == "wind_factor" || k == "shortwave_factor" || k == "air_temperature_offset")
            continue;
        out << YAML::Key << k << YAML::Value;
        if (k == "met") {
            out << absolute(c.met_file);
        } else if (k == "file") {
            out << absolute(c.classic_file);
        } else {
            out << kv.second;
        }
    }
    // Values that change nothing, a factor of 1 or an offset of 0, are left out.
    if (adjustments.wind_factor != 1)
        out << YAML::Key << "wind_factor" << YAML::Value
            << general_number_text(adjustments.wind_factor, 17);
    if (adjustments.shortwave_factor != 1)
        out << YAML::Key << "shortwave_factor" << YAML::Value
            << general_number_text(adjustments.shortwave_factor, 17);
    if (adjustments.air_temperature_offset != 0)
        out << YAML::Key << "air_temperature_offset" << YAML::Value
            << general_number_text(adjustments.air_temperature_offset, 17);
    out << YAML::EndMap;
    // Once the section is written it lists each option of the table, including those that are off,
    // so the file shows the full choice.
    if (any_physics_option_on(physics) || c.physics_line > 0) {
        out << YAML::Key << "physics" << YAML::Value << YAML::BeginMap;
        for (const PhysicsOptionInfo& info : physics_option_table())
            out << YAML::Key << info.name << YAML::Value
                << physics_option_text(info, get_physics_option(physics, info.name));
        out << YAML::EndMap;
    }
    const std::pair<const char*, const std::string*> observed[] = {
        {"temperature", &c.temperature_observations},
        {"ice", &c.ice_observations},
        {"ice_thickness", &c.ice_thickness_observations}};
    bool any = false;
    for (const auto& [name, p] : observed) any = any || !p->empty();
    if (any) {
        out << YAML::Key << "observations" << YAML::Value << YAML::BeginMap;
        for (const auto& [name, p] : observed)
            if (!p->empty()) out << YAML::Key << name << YAML::Value << absolute(*p);
        out << YAML::EndMap;
    }
    out << YAML::Key << "output" << YAML::Value << YAML::BeginMap;
    out << YAML::Key << "folder" << YAML::Value << output_folder;
    out << YAML::Key << "files" << YAML::Value << YAML::Flow << YAML::BeginSeq;
    if (c.write_classic) out << "classic";
    if (c.write_csv) out << "csv";
    if (c.write_netcdf) out << "netcdf";
    out << YAML::EndSeq;
    // The depths are written even when they came from the one-per-metre default, so reading the
    // file gives this same list without deriving it from the lake depth.
    out << YAML::Key << "depths" << YAML::Value << YAML::Flow << YAML::BeginSeq;
    for (double d : c.depths) out << general_number_text(d, 17);
    out << YAML::EndSeq << YAML::EndMap;
    out << YAML::EndMap;
    std::string text;
    // Puts "# " before each line of the heading. For "a\nb" the ends are 1 and 3, giving two
    // comment lines. The min handles a last line without a line end, and a line end at the very
    // end adds no empty comment.
    for (std::size_t at = 0; at < heading.size();) {
        const std::size_t end = std::min(heading.find('\n', at), heading.size());
        text += "# " + heading.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return text + out.c_str() + "\n";
}

// Returns a copy of the parameters, completed with what a classic run needs; c stays unchanged.
// records_in_file matters only when no stop is given.
ParameterSet classic_run_parameters(const LakeConfig& c, long records_in_file) {
    ParameterSet set = c.parameters;
    set.forcing_file = c.classic_file_as_written;
    set.forcing_type = c.classic_type;
    if (c.has_stop) {
        const double step = set.time_step_minutes * 60;
        // Only whole steps count: 5400 seconds with a step of 60 minutes give 1.5, so 1 step. A
        // stop equal to the start gives 0.
        set.step_count = std::floor(static_cast<double>(c.stop - c.start) / step);
    } else {
        // The first record belongs to the start, so 10 records span 9 steps.
        set.step_count = static_cast<double>(records_in_file - 1);
    }
    return set;
}

}  // namespace quarn
