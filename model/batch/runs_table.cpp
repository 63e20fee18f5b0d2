// Reading and checking the runs table.
#include "model/batch/runs_table.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "model/batch/batch_folder.h"
#include "model/batch/batch_messages.h"
#include "model/formats/parameter_set.h"
#include "model/formats/physics_option_table.h"
#include "model/met/met_table.h"
#include "model/support/csv_text.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Turns a runs table, given as CSV text or as records already split, into checked rows, and stops
// with an InputError at the first fault. Both public readers feed one template, build_table, which
// takes the header first, gives each column a kind, and then fills one RunRow per record by
// switching on that kind. Columns and fields are paired by position alone, so a record must have
// as many fields as the header. Files found present and parameter sets already read are remembered
// while one table is built, so rows that share them do not repeat the work.
enum class Column {
    name,
    par,
    forcing,
    wind_factor,
    shortwave_factor,
    air_temperature_offset,
    obs_temperature,
    obs_ice,
    obs_ice_thickness,
    parameter,
    physics,
    start,  // dates of a lake.yaml row
    stop
};

// Built on the first call and kept for the program's life. Parameter and physics option names are
// not in it: read_header looks those up after this map. The map is ordered by key, so
// runs_table_columns lists the names alphabetically, not in the order of the enum.
const std::map<std::string, Column>& fixed_columns() {
    static const std::map<std::string, Column> columns{
        {"name", Column::name},
        {"par", Column::par},
        {"forcing", Column::forcing},
        {"wind_factor", Column::wind_factor},
        {"shortwave_factor", Column::shortwave_factor},
        {"air_temperature_offset", Column::air_temperature_offset},
        {"obs_temperature", Column::obs_temperature},
        {"obs_ice", Column::obs_ice},
        {"obs_ice_thickness", Column::obs_ice_thickness},
        {"start", Column::start},
        {"stop", Column::stop},
    };
    return columns;
}

// A linear search for an exact match, case included; null when no parameter has the name. The
// result points into what parameter_table() returns.
const ParameterInfo* find_parameter(const std::string& name) {
    for (const ParameterInfo& info : parameter_table())
        if (name == info.name) return &info;
    return nullptr;
}

// The longest name of a folder most file systems allow, in bytes.
constexpr std::size_t longest_folder_name = 255;

// What is wrong with a run name as a folder name; "" when nothing is.
std::string run_name_problem(const std::string& name) {
    // The texts returned here are worded as what was expected, since check_run_name passes them on
    // as that part of its message.
    const std::string rule =
        "a name usable as a folder name (not empty, no \"/\", \"\\\" or \"..\")";
    // Two dots are refused anywhere, so "a..b" fails as well; single dots inside a name, as in
    // "run.1", pass.
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return rule;
    // Where char is signed, the bytes of a UTF-8 name from 0x80 up are negative; without the cast
    // they would count as below 0x20 and be refused as control characters.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return rule;
    // Bytes are counted, not characters: a name of 200 two-byte letters has 400 and is refused.
    if (name.size() > longest_folder_name)
        return "a name of at most " + std::to_string(longest_folder_name) +
               " bytes (the longest folder name)";
    if (is_batch_file_name(name))
        return "a name other than those the batch writes beside the run folders (summary.csv, "
               "summary-K.csv, .quarn...)";
    return "";
}

// Returns quietly for a usable name. The size is added to the message for an overlong name alone,
// where the text by itself would not show by how much it is over.
void check_run_name(const std::string& name, const InputPlace& where, const std::string& title) {
    const std::string problem = run_name_problem(name);
    if (problem.empty()) return;
    std::string found = quoted_text(name);
    if (name.size() > longest_folder_name) found += " (" + std::to_string(name.size()) + " bytes)";
    throw InputError(where, title, problem, found);
}

// Changes A to Z and leaves other bytes alone: "Run1" and "run1" become equal, while two names
// that differ in the case of an accented letter stay different. The argument is a copy, so the
// caller's name keeps its case.
std::string case_folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return name;
}

// What a header field was recognised as. The kinds parameter and physics each cover many columns,
// so the title is needed to tell which one is meant; it also names the column in messages.
struct HeaderColumn {
    Column kind;
    std::string title;
};

// The whole field as a finite number, or an InputError naming the place.
double number_field(const std::string& text, const InputPlace& where, const std::string& column) {
    // strtod reports where it stopped. Comparing that with the end of the text refuses trailing
    // characters, as in "1.5m", and also a NUL byte inside the field, where strtod would stop
    // early.
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would be taken for a fault of this field.
    errno = 0;
    const double value = std::strtod(begin, &end);
    // strtod alone would read "0x10" as 16. It also reads "inf" and "nan" without a range error,
    // which is why the test below asks isfinite besides ERANGE, the sign of a number such as
    // 1e999.
    const bool decimal = text.find_first_of("xXpP") == std::string::npos;  // no hexadecimal
    if (text.empty() || !decimal || end != begin + text.size() || errno == ERANGE ||
        !std::isfinite(value))
        throw InputError(where, column, "a number", quoted_text(text));
    return value;
}

// The path of a file named in the table: relative paths start at the table's folder.
std::string file_field(const std::string& text, const fs::path& table_folder,
                       const InputPlace& where, const std::string& column,
                       std::set<std::string>& known_present) {
    // The system takes a path up to its first NUL byte, so a text with one inside would be looked
    // up cut short; hence this goes before the path is used.
    refuse_nul_in_path(text, where, column);
    const fs::path path = fs::path(text).is_absolute() ? fs::path(text) : table_folder / text;
    // Works on the text without touching the disk, so "met/../met/a.dat" and "met/a.dat" share one
    // entry in known_present. Symbolic links are not resolved, so a file reached by two links is
    // looked up twice.
    const std::string s = path.lexically_normal().string();
    if (known_present.count(s)) return s;
    // With an error code the query does not throw: a path that cannot be examined counts as no
    // regular file and gets the same InputError, with its line and column. A folder is refused
    // too.
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        throw InputError(where, column, "an existing file",
                         "\"" + shortened_text(text) + "\"" +
                             (fs::path(text).is_absolute() ? "" : " (from the table's folder)"));
    known_present.insert(s);
    return s;
}

// A title is tried as a fixed column, then as a physics option, then as a parameter, and the first
// match wins. The result keeps the order of the header, which build_table needs to pair field k
// with column k.
std::vector<HeaderColumn> read_header(const CsvRecord& header, const std::string& path) {
    std::vector<HeaderColumn> columns;
    std::set<std::string> seen;
    for (const std::string& field : header.fields) {
        const std::string title(trimmed(field));  // a quoted name too
        const InputPlace where{path, header.line};
        // Titles are compared after trimming, so par and a quoted " par " count as the same column
        // twice. The set also serves the test for required columns after the loop.
        if (!seen.insert(title).second)
            throw InputError(where, "column " + quoted_text(title), "each column once", "it twice");
        const auto fixed = fixed_columns().find(title);
        if (fixed != fixed_columns().end()) {
            columns.push_back({fixed->second, title});
            continue;
        }
        if (find_physics_option(title) != nullptr) {
            columns.push_back({Column::physics, title});
            continue;
        }
        const ParameterInfo* info = find_parameter(title);
        if (!info)
            throw InputError(where, "column " + quoted_text(title),
                             "name, par, forcing, a forcing adjustment, an observation file, "
                             "a parameter name or a physics option",
                             "an unknown name");
        // An override holds a double, so a text value would have nowhere to go.
        if (info->kind == ParameterKind::text)
            throw InputError(where, "column " + quoted_text(title), "a numeric parameter",
                             "a text parameter (the column forcing sets the forcing file)");
        columns.push_back({Column::parameter, title});
    }
    // build_table counts on this: with both columns present, the switch has filled name and
    // par_path of a row, or thrown, before the checks that follow it use them.
    for (const char* required : {"name", "par"})
        if (!seen.count(required))
            throw InputError({path, header.line}, "the header", "a column " + std::string(required),
                             "none");
    return columns;
}

// The "par.inf" files of the table, read once each: a set, or nothing for a file that cannot
// be read or whose own values are refused (its runs fail with that message when they start).
class ParFileCache {
public:
    // The pointer stays good as long as the cache, since std::map does not move its entries on
    // later inserts. A null result is remembered as well: an unusable file that 500 rows share is
    // tried once.
    const ParameterSet* get(const std::string& path) {
        auto it = sets_.find(path);
        if (it == sets_.end()) {
            std::optional<ParameterSet> set;
            try {
                set = read_parameter_set(path);
                // Called for its refusals alone; the result is dropped.
                lake_parameters(*set, path);
            } catch (const InputError&) {
                // When lake_parameters is what threw, the set is already filled; without the
                // reset, get would hand out a set that was refused.
                set.reset();
            }
            it = sets_.emplace(path, std::move(set)).first;
        }
        return it->second ? &*it->second : nullptr;
    }

private:
    std::map<std::string, std::optional<ParameterSet>> sets_;
};

// The row's values put into its "par.inf" must give a run the model accepts: a value the
// model refuses is a fault of the table, named by its line and column (the value's own
// column when the refused line is one the row sets, else the row as a whole).
void check_row_values(const RunRow& row, const std::vector<std::string>& texts,
                      const InputPlace& where, ParFileCache& par_files) {
    // A row without overrides has nothing of its own to check, and its parameter file is not read
    // here at all.
    if (row.overrides.empty()) return;
    const ParameterSet* base = par_files.get(row.par_path);
    if (!base) return;
    // A copy, because the cached set also serves later rows with the same par_path; writing into
    // it would carry this row's values over to them.
    ParameterSet set = *base;
    // All values go in before the check, so that values which fit only together are judged
    // together.
    for (const ParameterOverride& o : row.overrides) set_parameter(set, o.name, o.value);
    try {
        lake_parameters(set, row.par_path);
    } catch (const InputError& e) {
        // The refusal names a line of the par.inf; the first override, in column order, that sits
        // on this line is blamed. If that is overrides[1], the message names its column and shows
        // texts[1], the cell as written.
        for (std::size_t k = 0; k < row.overrides.size(); ++k) {
            const ParameterInfo& info = parameter_info(row.overrides[k].name);
            if (e.where.line == base->line_of(info.line) && !e.expected.empty())
                throw InputError(where, row.overrides[k].name, e.expected, quoted_text(texts[k]));
        }
        throw InputError(where,
                         "the values of the row do not fit its par.inf: " + short_message(e));
    }
}

// The table from its records, header first, as `next(record)` gives them (false at the end),
// checked as read_runs_table says.
template <class NextRecord>
RunsTable build_table(NextRecord next, const std::string& path, const std::string& base_folder) {
    CsvRecord record;
    if (!next(record)) throw InputError({path, 0}, "the table is empty (no header line)");
    const std::vector<HeaderColumn> columns = read_header(record, path);
    const fs::path folder = base_folder;

    RunsTable table;
    table.path = path;
    // Decided by the header alone: an observation column counts even when its cells are all empty.
    for (const HeaderColumn& c : columns)
        if (c.kind == Column::obs_temperature || c.kind == Column::obs_ice ||
            c.kind == Column::obs_ice_thickness)
            table.has_observations = true;

    std::map<std::string, long> name_lines;
    std::map<std::string, long> folded_lines;  // names in lower case (ASCII letters)
    std::set<std::string> present;  // files found already (one look-up per distinct file)
    ParFileCache par_files;
    while (next(record)) {
        const InputPlace where{path, record.line};
        // Must come before the loop below, which indexes record.fields by column number and would
        // read past the end of a short row.
        if (record.fields.size() != columns.size())
            throw InputError(where, "the row",
                             std::to_string(columns.size()) + " fields, as the header has",
                             std::to_string(record.fields.size()));
        RunRow row;
        row.line = record.line;
        std::vector<std::string> override_texts;  // the cells of row.overrides, for messages
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const std::string& text = record.fields[k];
            const std::string& title = columns[k].title;
            switch (columns[k].kind) {
                case Column::name:
                    // An empty cell is refused here as well, since an empty text is no usable
                    // folder name.
                    check_run_name(text, where, title);
                    row.name = text;
                    break;
                case Column::par:
                    // An empty text would resolve to the table's folder and be refused as no
                    // existing file; this names the real fault.
                    if (text.empty())
                        throw InputError(where, title, "a parameter file", "an empty field");
                    row.par_path = file_field(text, folder, where, title, present);
                    break;
                case Column::forcing:
                    if (!text.empty())
                        row.forcing_path = file_field(text, folder, where, title, present);
                    break;
                case Column::obs_temperature:
                    if (!text.empty())
                        row.obs_temperature = file_field(text, folder, where, title, present);
                    break;
                case Column::obs_ice:
                    if (!text.empty())
                        row.obs_ice = file_field(text, folder, where, title, present);
                    break;
                case Column::obs_ice_thickness:
                    if (!text.empty())
                        row.obs_ice_thickness = file_field(text, folder, where, title, present);
                    break;
                case Column::wind_factor:
                // Both factors are read and checked alike, and the kind picks the member at the
                // end. An empty cell leaves the member at its default.
                case Column::shortwave_factor: {
                    if (text.empty()) break;
                    const double f = number_field(text, where, title);
                    const std::string refusal = forcing_adjustment_refusal(title, f);
                    if (!refusal.empty())
                        throw InputError(where, title, refusal, quoted_text(text));
                    (columns[k].kind == Column::wind_factor ? row.adjustments.wind_factor
                                                            : row.adjustments.shortwave_factor) = f;
                    break;
                }
                case Column::air_temperature_offset:
                    if (!text.empty()) {
                        const double offset = number_field(text, where, title);
                        const std::string refusal = forcing_adjustment_refusal(title, offset);
                        if (!refusal.empty())
                            throw InputError(where, title, refusal, quoted_text(text));
                        row.adjustments.air_temperature_offset = offset;
                    }
                    break;
                case Column::parameter: {
                    if (text.empty()) break;
                    const double v = number_field(text, where, title);
                    // Whole-number kinds take any spelling of a whole value: "3", "3.0" and "1e2"
                    // pass, "2.5" does not. Text parameters do not get here, as read_header
                    // refuses their columns.
                    if (parameter_info(title).kind != ParameterKind::number && v != std::trunc(v))
                        throw InputError(where, title, "a whole number", quoted_text(text));
                    // The two lists must grow together, because check_row_values shows texts[k]
                    // for overrides[k]. An empty cell adds to neither.
                    row.overrides.push_back({title, v});
                    override_texts.push_back(text);
                    break;
                }
                case Column::start:
                case Column::stop: {
                    if (text.empty()) break;
                    // Filled by the parsing and then dropped: the call serves to check the form,
                    // and the row keeps the date as text.
                    std::int64_t t = 0;
                    if (!parse_iso_time(text, 0, t))
                        throw InputError(where, title, "a date-time such as 2015-01-01 00:00",
                                         quoted_text(text));
                    (columns[k].kind == Column::start ? row.start : row.stop) = text;
                    break;
                }
                case Column::physics: {
                    if (text.empty()) break;
                    // Not null: read_header gives the kind physics just to titles that
                    // find_physics_option knows.
                    const PhysicsOptionInfo& info = *find_physics_option(title);
                    try {
                        set_physics_option(row.physics, title, physics_option_value(info, text));
                        // Reached once the value is accepted. A cell that states the default is
                        // recorded too, which row.physics alone could not show.
                        row.physics_given.push_back(title);
                    } catch (const std::invalid_argument&) {
                        throw InputError(where, title,
                                         info.kind == PhysicsOptionKind::switch_value
                                             ? "on or off"
                                             : "a number from " +
                                                   physics_option_text(info, info.lowest) + " to " +
                                                   physics_option_text(info, info.highest),
                                         quoted_text(text));
                    }
                    break;
                }
            }
        }
        // Comes after the cells, since the options are judged together. A refusal therefore names
        // the row and no single column, and rows without a physics cell are checked as well.
        try {
            check_physics_options(row.physics);
        } catch (const std::invalid_argument& bad) {
            throw InputError(where, bad.what());
        }
        // The extension alone, compared with case, tells a lake.yaml from a par.inf: "Lake.YAML"
        // counts as the latter. The date test waits until here because start and stop may stand
        // before par in the header.
        const std::string ext = fs::path(row.par_path).extension().string();
        if ((!row.start.empty() || !row.stop.empty()) && ext != ".yaml" && ext != ".yml")
            throw InputError(where, row.start.empty() ? "stop" : "start",
                             "no date with a par.inf (a date needs par to name a lake.yaml, "
                             "whose time section gives the calendar)",
                             quoted_text(row.start.empty() ? row.stop : row.start));
        // Needs par_path and the full list of overrides, whatever the order of the columns, so it
        // cannot run inside the switch.
        check_row_values(row, override_texts, where, par_files);
        // emplace leaves an existing entry as it is, so on a repeat the iterator gives the line of
        // the earlier row for the message.
        const auto [it, added] = name_lines.emplace(row.name, row.line);
        if (!added)
            throw InputError(
                where, "name", "a name no other row has",
                quoted_text(row.name) + ", the name of line " + std::to_string(it->second));
        // On a file system that ignores case (macOS, Windows) both runs would share a folder.
        const auto [folded, new_folded] = folded_lines.emplace(case_folded(row.name), row.line);
        if (!new_folded)
            throw InputError(where, "name",
                             "a name that differs from every other row's by more "
                             "than case (on some file systems they are one folder)",
                             quoted_text(row.name) + ", as line " + std::to_string(folded->second) +
                                 "'s but for case");
        // A lake.yaml may name observations of its own: the summary keeps score columns.
        if (ext == ".yaml" || ext == ".yml") table.has_observations = true;
        // The row is empty-handed after the move, so checks that read it belong above this line.
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace

// Taken from the keys of fixed_columns once, so a column added there appears here without further
// change.
const std::vector<std::string>& runs_table_columns() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, kind] : fixed_columns()) v.push_back(name);
        return v;
    }();
    return names;
}

// Shares its rule with check_run_name, so this answer and the table's check cannot disagree.
bool is_safe_run_name(const std::string& name) { return run_name_problem(name).empty(); }

RunsTable read_runs_table(const std::string& path) {
    const std::string text = read_text_file(path);
    // The parser keeps a view of the text, so the string must stay alive and unchanged until
    // build_table has returned.
    CsvParser parser(text, path);
    // For a bare "runs.csv" the parent path is empty, and relative paths in the table then start
    // at the working folder.
    RunsTable table = build_table([&parser](CsvRecord& r) { return parser.next(r); }, path,
                                  fs::path(path).parent_path().string());
    // Taken over the bytes as read, so a change of line ends, blanks or quoting counts as a change
    // of the table even where the rows stay the same.
    table.identity = check_sum_text(text);
    return table;
}

RunsTable runs_table_from_records(const std::vector<CsvRecord>& records, const std::string& path,
                                  const std::string& base_folder) {
    refuse_nul_in_path(base_folder, {path, 0}, "base folder");
    std::size_t k = 0;
    RunsTable table = build_table(
        [&](CsvRecord& r) {
            // Plays the part of CsvParser::next: false at the end, with the record left untouched.
            if (k == records.size()) return false;
            r = records[k++];
            return true;
        },
        path, base_folder);
    // The records, header included, are written back as CSV lines ending in LF, and the identity
    // is taken of that text. A file with the same fields but CR LF line ends or needless quotes
    // has other bytes, so its identity is not meant to be compared with this one.
    std::string text;
    for (const CsvRecord& r : records) text += csv_line(r.fields) + "\n";
    table.identity = check_sum_text(text);
    return table;
}

}  // namespace quarn
