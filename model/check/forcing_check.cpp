// Record-by-record checks of a forcing file, with counts and first occurrences.
#include "model/check/forcing_check.h"

#include <cstdio>
#include <limits>
#include <memory>

#include "model/forcing_file.h"
#include "model/input_error.h"
#include "model/parameter_file.h"
#include "model/result_files.h"

namespace quarn {
namespace {

constexpr double largest_global_radiation = 1400;  // W/m2, above the solar constant at ground
constexpr int listed_step_jumps = 5;

std::string number(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.6g", v);
    return s;
}

// A condition counted over the records, remembered with its first occurrence.
struct Suspicion {
    long count = 0;
    std::string first;  // description of the first occurrence

    void note(const std::string& file, long line, const std::string& what) {
        if (count++ == 0) first = file + ":" + std::to_string(line) + ": " + what;
    }
    void report(std::vector<CheckFinding>& findings) const {
        if (count == 0) return;
        std::string text = first;
        if (count > 1) text += " (" + std::to_string(count) + " records like this)";
        findings.push_back({FindingSeverity::warning, text});
    }
};

struct Statistics {
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    double sum = 0;
};

}  // namespace

bool ForcingCheckReport::has_errors() const {
    for (const CheckFinding& f : findings) {
        if (f.severity == FindingSeverity::error) return true;
    }
    return false;
}

const char* ForcingCheckReport::verdict() const {
    if (has_errors()) return "ERRORS";
    return findings.empty() ? "OK" : "WARNINGS";
}

ForcingCheckReport check_forcing(const std::string& par_path) {
    ForcingCheckReport report;
    auto error = [&](const std::string& text) {
        report.findings.push_back({FindingSeverity::error, text});
    };

    LakeParameters params;
    try {
        params = read_parameter_file(par_path);
    } catch (const InputError& e) {
        error(e.what());
        return report;
    }
    const bool type_b = params.forcing_type == forcing_type_b;
    const std::string& name = params.forcing_file_name;
    report.notes.push_back("Forcing file: " + name + (type_b ? " (Type B)" : " (Type A)") +
                           ", time step " + number(params.time_step) + " s");
    report.records_needed = params.step_count >= 0 ? static_cast<long>(params.step_count) + 1 : 1;

    const std::size_t slash = par_path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : par_path.substr(0, slash);
    if (is_result_file(name, folder)) {
        error(name + ": the forcing file is one of the result files, which a run rewrites");
        return report;
    }

    std::unique_ptr<ForcingFile> file;
    try {
        file = std::make_unique<ForcingFile>(name, params.forcing_type);
    } catch (const InputError& e) {
        error(e.what());
        return report;
    }

    const int column_count = forcing_column_count(params.forcing_type);
    std::vector<Statistics> stats(static_cast<std::size_t>(column_count));
    Suspicion cloud_outside, humidity_above_air, negative_wind, strong_sun;
    long step_jumps = 0;
    std::string listed_jumps;
    double previous_step = 0;

    ForcingColumns c;
    for (;;) {
        try {
            if (!file->read_columns(c)) break;
        } catch (const InputError& e) {
            const long record = report.records + 1;
            if (record <= report.records_needed) {
                error(std::string(e.what()) + " (record " + std::to_string(record) +
                      ": the run would stop here)");
            } else {
                report.findings.push_back(
                    {FindingSeverity::warning, std::string(e.what()) + " (record " +
                                                   std::to_string(record) +
                                                   ", after the records the run reads)"});
            }
            break;
        }
        ++report.records;
        const long line = file->record_line();
        for (int k = 0; k < column_count; ++k) {
            Statistics& s = stats[static_cast<std::size_t>(k)];
            const double v = c.values[k];
            if (v < s.minimum) s.minimum = v;
            if (v > s.maximum) s.maximum = v;
            s.sum += v;
        }
        if (report.records > 1 && c.values[0] != previous_step + 1) {
            if (step_jumps++ < listed_step_jumps) {
                listed_jumps += (listed_jumps.empty() ? "" : ", ") + std::string("line ") +
                                std::to_string(line) + " (" + number(previous_step) + " to " +
                                number(c.values[0]) + ")";
            }
        }
        previous_step = c.values[0];

        if (type_b) {
            const double global = c.values[b_global], air = c.values[b_air],
                         wet = c.values[b_wet_bulb], wind = c.values[b_wind];
            if (wet > air) {
                humidity_above_air.note(name, line,
                                        "wet-bulb temperature " + number(wet) +
                                            " C above the air temperature " + number(air) + " C");
            }
            if (global > largest_global_radiation) {
                strong_sun.note(name, line,
                                "global radiation " + number(global) + " W/m2 above " +
                                    number(largest_global_radiation) + " W/m2");
            }
            if (wind < 0) negative_wind.note(name, line, "negative wind speed " + number(wind));
        } else {
            const double cloud = c.values[a_cloud], air = c.values[a_air],
                         dew = c.values[a_dew_point], wind = c.values[a_wind];
            if (cloud < 0 || cloud > 10) {
                cloud_outside.note(name, line,
                                   "cloud cover " + number(cloud) + " outside 0 to 10 tenths");
            }
            if (dew > air) {
                humidity_above_air.note(name, line,
                                        "dew point " + number(dew) +
                                            " C above the air temperature " + number(air) + " C");
            }
            if (wind < 0) negative_wind.note(name, line, "negative wind speed " + number(wind));
        }
    }

    if (report.records == 0) {
        error(name + ": the file holds no forcing record");
    } else if (report.records < report.records_needed) {
        error(name + ": " + std::to_string(report.records) +
              (report.records == 1 ? " record" : " records") + ", but the run reads " +
              std::to_string(report.records_needed) + " (par.inf line 1 holds " +
              std::to_string(params.step_count) + ", the number of steps minus one)");
    }
    report.notes.push_back("Records: " + std::to_string(report.records) + "; the run reads " +
                           std::to_string(report.records_needed));
    if (step_jumps > 0) {
        report.findings.push_back(
            {FindingSeverity::warning,
             name + ": step numbers do not go up by one at " + std::to_string(step_jumps) +
                 (step_jumps == 1 ? " place: " : " places, first at: ") + listed_jumps});
    }
    cloud_outside.report(report.findings);
    humidity_above_air.report(report.findings);
    negative_wind.report(report.findings);
    strong_sun.report(report.findings);

    if (report.records > 0) {
        for (int k = 0; k < column_count; ++k) {
            const Statistics& s = stats[static_cast<std::size_t>(k)];
            report.columns.push_back({forcing_column_name(params.forcing_type, k), s.minimum,
                                      s.sum / static_cast<double>(report.records), s.maximum});
        }
    }
    return report;
}

std::vector<std::string> report_lines(const ForcingCheckReport& report) {
    std::vector<std::string> lines;
    for (const std::string& n : report.notes) lines.push_back(" " + n);
    if (!report.columns.empty()) {
        char row[128];
        std::snprintf(row, sizeof row, " %-22s %14s %14s %14s", "column", "minimum", "mean",
                      "maximum");
        lines.push_back(row);
        for (const ColumnSummary& c : report.columns) {
            std::snprintf(row, sizeof row, " %-22s %14.6g %14.6g %14.6g", c.name.c_str(), c.minimum,
                          c.mean, c.maximum);
            lines.push_back(row);
        }
    }
    for (const CheckFinding& f : report.findings) {
        lines.push_back(
            std::string(f.severity == FindingSeverity::error ? " ERROR: " : " WARNING: ") + f.text);
    }
    lines.push_back(std::string(" Verdict: ") + report.verdict());
    return lines;
}

bool write_status_file(const std::string& path, const ForcingCheckReport& report) {
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (f == nullptr) return false;
    std::string text = std::string(report.verdict()) + "\r\n";
    for (const CheckFinding& finding : report.findings) text += finding.text + "\r\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace quarn
