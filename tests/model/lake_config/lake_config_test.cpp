// lake.yaml: its reading and its mistakes, time zones, the conversion with par.inf, and a run
// into the output folder whose CSV, NetCDF and classic files hold the in-memory run's values.
#include "model/lake_config/lake_config.h"

#include <gtest/gtest.h>
#include <netcdf.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "model/formats/forcing_table.h"
#include "model/formats/general_number_text.h"
#include "model/lake_config/lake_run.h"
#include "model/output/dated_result_sinks.h"
#include "model/physics/physics_warnings.h"
#include "model/run/depth_temperatures.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"
#include "model/support/input_error.h"
#include "tests/model/model_test_support.h"

namespace quarn {
namespace {

using test::read_file;
using test::ScratchFolder;
using test::text_lines;
using test::write_file;

// Ends with a slash, so a file name can be appended directly.
const std::string mendota = std::string(QUARN_EXAMPLES_DIR) + "/mendota/";

// Three days of hourly meteorology in UTC from 2015-01-31 18:00, cold, with some rain.
std::string three_days_met() {
    // The header names the columns in the order in which the row format below fills them, so both
    // must change together.
    std::string t = "Time,AirTemp,ShortWave,LongWave,RelHum,WindSpeed,Rain,SurfPressure.Pa\n";
    for (int h = 0; h < 72; ++h) {
        // The hour may run past 24 because the sum is a plain count of seconds. With h = 6 it
        // gives 24 hours after midnight of January 31, which is 2015-02-01 00:00, with no carry
        // into the next date.
        const std::int64_t s = days_from_civil(2015, 1, 31) * 86400 + (18 + h) * 3600;
        // Record 0 is 18:00 UTC, noon at UTC-6, and fmod(0 + 12, 24) gives 12. The sine below then
        // reaches its peak of 300 at hour 12 and is cut to 0 outside the hours 7 to 17.
        const double hour = std::fmod(h + 12.0, 24.0);  // local solar hour, roughly
        const double sw = hour > 7 && hour < 17 ? 300 * std::sin((hour - 7) / 10 * M_PI) : 0;
        char row[160];
        // The first 19 characters are the date and time without the offset, and position 10 is the
        // T, replaced by a space. The temporary string lives until the snprintf statement ends, so
        // its c_str() is valid for the call. The air stays between -12 and -4 degrees, so the rain
        // in every ninth record, from the first on, falls in frost.
        std::snprintf(row, sizeof row, "%s,%.2f,%.1f,%.1f,%.1f,%.2f,%.4f,98700\n",
                      iso_time_text(s, 0).substr(0, 19).replace(10, 1, " ").c_str(),
                      -8 + 4 * std::sin(h / 24.0 * 2 * M_PI), sw, 230.0 + h % 7, 70.0 + h % 11,
                      3 + (h % 5) * 0.7, h % 9 == 0 ? 0.01 : 0.0);
        t += row;
    }
    return t;
}

// Exactly 15 lines. The line numbers expected in the error messages count from here, so a line
// added or removed shifts those of the sections that follow.
const char* lake_section =
    "lake:\n"
    "  latitude: 43.1\n"
    "  lake_depth: 25\n"
    "  fetch: 5000\n"
    "  wind_height: 10\n"
    "  temperature_height: 2\n"
    "  water_albedo: 0.07\n"
    "  ice_albedo: 0.6\n"
    "initial:\n"
    "  initial_profile: 1\n"
    "  initial_ml_temp_c: 0.5\n"
    "  initial_bottom_temp_k: 277\n"
    "  initial_ml_depth: 5\n"
    "  initial_ice_thickness: 0.2\n"
    "  initial_ice_temp_c: -3\n";

// Joins the sections in a fixed order, each a text that ends its own last line. An empty text
// leaves a section out, and the last argument also carries the observations and physics sections
// of some tests.
std::string config_text(const std::string& time, const std::string& forcing,
                        const std::string& output) {
    return std::string(lake_section) + time + forcing + output;
}

// The stop is part of the run: 59 hours after the start, it gives 60 hourly steps. In UTC it is
// 2015-02-03 17:00, the last record of three_days_met().
const std::string cst_time =
    "time:\n  start: 2015-02-01 00:00\n  utc_offset: -6\n  stop: 2015-02-03 11:00\n";
// The met file's stamps are in UTC while the run's times are at UTC-6. The start at local midnight
// is therefore 06:00 UTC, record 12 of the met file counted from 0.
const std::string met_forcing = "forcing:\n  met: met.csv\n  utc_offset: 0\n  snowfall: on\n";

LakeConfig read_text(const ScratchFolder& folder, const std::string& text) {
    // Each call overwrites the same lake.yaml, so one scratch folder serves many configurations.
    // Files named in the text are looked up in this folder, and a test has to write them before it
    // reads the configuration.
    write_file(folder.file("lake.yaml"), text);
    return read_lake_config(folder.file("lake.yaml"));
}

TEST(LakeConfig, ReadsTheLakeTheDatesAndTheForcing) {
    ScratchFolder folder;
    write_file(folder.file("met.csv"), three_days_met());
    const LakeConfig c = read_text(folder, config_text(cst_time, met_forcing, ""));
    EXPECT_EQ(c.parameters.latitude, 43.1);
    EXPECT_EQ(c.parameters.lake_depth, 25);
    EXPECT_EQ(c.parameters.initial_ice_thickness, 0.2);
    EXPECT_EQ(c.parameters.snow_albedo, ParameterSet{}.snow_albedo);  // par.inf's default
    // Stored in UTC seconds: midnight at UTC-6 is 06:00 UTC.
    EXPECT_EQ(c.start, days_from_civil(2015, 2, 1) * 86400 + 6 * 3600);
    EXPECT_TRUE(c.has_stop);
    EXPECT_EQ(c.stop - c.start, (2 * 24 + 11) * 3600);
    EXPECT_EQ(c.forcing_utc_offset_minutes, 0);
    EXPECT_EQ(c.met_file, folder.file("met.csv"));
    EXPECT_TRUE(c.met_options.snowfall);
    EXPECT_EQ(c.depths.size(), 26u);  // every metre, 0 to 25
    // With no output section, the folder is out beside lake.yaml and the CSV is written without
    // the NetCDF file.
    EXPECT_EQ(c.output_folder, folder.file("out"));
    EXPECT_TRUE(c.write_csv);
    EXPECT_FALSE(c.write_netcdf);
}

TEST(LakeConfig, LocalTimesOfATimeZoneAndExplicitOffsets) {
    ScratchFolder folder;
    write_file(folder.file("met.csv"), three_days_met());
    const std::string f = met_forcing;
    // Varies the start alone and returns it in UTC seconds. The zone stays America/Chicago, so a
    // start without an offset is read as Chicago time on that date, summer time included.
    auto start_of = [&](const std::string& start) {
        return read_text(folder, config_text("time:\n  start: " + start +
                                                 "\n  time_zone: America/Chicago\n",
                                             f, ""))
            .start;
    };
    const std::int64_t july = days_from_civil(2015, 7, 1) * 86400;
    EXPECT_EQ(start_of("2015-07-01 00:00"), july + 5 * 3600);  // CDT
    EXPECT_EQ(start_of("2015-01-01 00:00"), days_from_civil(2015, 1, 1) * 86400 + 6 * 3600);
    // Midnight at +02:00 is 22:00 UTC on June 30, two hours before July begins in UTC, whatever
    // time_zone says.
    EXPECT_EQ(start_of("2015-07-01T00:00:00+02:00"), july - 2 * 3600);  // its own offset wins

    TimeAxis axis;
    axis.start = days_from_civil(2015, 3, 8) * 86400 + 7 * 3600;  // 01:00 CST
    axis.step = 3600;
    axis.time_zone = "America/Chicago";
    EXPECT_EQ(axis.stamp(0), "2015-03-08T01:00:00-06:00");
    // The axis counts elapsed seconds, and the zone's offset is looked up for each instant. 08:00
    // UTC is the moment the clocks go from 02:00 to 03:00, so one step of 3600 seconds moves the
    // local stamp by two hours.
    EXPECT_EQ(axis.stamp(1), "2015-03-08T03:00:00-05:00");
}

TEST(LakeRun, CsvStampsFollowTheTimeZonesDaylightSaving) {
    ScratchFolder folder;
    TimeAxis axis;
    axis.start = days_from_civil(2015, 3, 8) * 86400 + 7 * 3600;  // 01:00 CST
    axis.step = 3600;
    axis.time_zone = "America/Chicago";
    {
        CsvResultSink sink(folder.file("results.csv"), axis, {0.0}, 10);
        LakeState s;
        // Both temperatures are 277.15 K, so the one depth asked for must come out as 4 degrees C,
        // written without decimals at the end of the row.
        s.mixed_layer_temp = s.bottom_temp = 277.15;
        s.mixed_layer_depth = 10;
        for (int i = 0; i < 3; ++i) sink.step(i, s, StepFluxes{});
        EXPECT_FALSE(test::file_exists(folder.file("results.csv")));  // not before finish
        sink.finish();
    }
    const std::vector<std::string> lines = text_lines(read_file(folder.file("results.csv")));
    // The header, three rows, and the empty text after the last line end.
    ASSERT_EQ(lines.size(), 5u);
    // A stamp with its offset is 25 characters long: 19 for date and time, 6 for the offset.
    EXPECT_EQ(lines[1].substr(0, 25), "2015-03-08T01:00:00-06:00");
    EXPECT_EQ(lines[2].substr(0, 25), "2015-03-08T03:00:00-05:00");
    EXPECT_EQ(lines[3].substr(0, 25), "2015-03-08T04:00:00-05:00");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 2), ",4");  // temp_0 in degrees C
}

TEST(LakeRun, ASinkThatDoesNotFinishLeavesTheOldFileAndNoPartOfTheNew) {
    ScratchFolder folder;
    TimeAxis axis;
    axis.step = 3600;
    for (const char* name : {"results.csv", "results.nc"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(name);
        write_file(path, "old");
        {
            // Declared inside the inner block so that the sink is destroyed before the checks
            // below. They look at what its destructor leaves behind when finish() was not called.
            std::unique_ptr<ResultSink> sink;
            // Converted to std::string because == on two char pointers would compare addresses,
            // not letters.
            if (std::string(name) == "results.csv") {
                sink = std::make_unique<CsvResultSink>(path, axis, std::vector<double>{0.0}, 10);
            } else {
                sink = std::make_unique<NetcdfResultSink>(path, axis, std::vector<double>{0.0}, 10,
                                                          "lake.yaml");
            }
            LakeState s;
            for (int i = 0; i < 5000; ++i) sink->step(i, s, StepFluxes{});
            // The run stops here: no finish().
        }
        EXPECT_EQ(read_file(path), "old");
        EXPECT_FALSE(test::file_exists(path + ".partial"));
    }
}

// One mistaken configuration. The expected text is searched for within the message, so it may stop
// early: "lake.yaml:2:" checks the place and leaves the wording free.
struct BadCase {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(LakeConfig, MistakesAreNamedWithTheirLine) {
    ScratchFolder folder;
    write_file(folder.file("met.csv"), three_days_met());
    // 02:30 falls into the hour that Chicago skips on this date, when 01:59 is followed by 03:00.
    const std::string zone = "time:\n  start: 2015-03-08 02:30\n  time_zone: America/Chicago\n";
    // Line numbers: the lake and initial sections take lines 1 to 15, the time section 16 to
    // 19, the forcing 20 to 23; a section's own problems are named at its first key.
    const BadCase cases[] = {
        {"unknown key", config_text(cst_time, met_forcing, "output:\n  format: csv\n"),
         "lake.yaml:25: output: expected one of folder, files, depths, found \"format\""},
        {"unknown lake name", "lake:\n  lake_deep: 25\n" + cst_time + met_forcing,
         "lake.yaml:2: lake: expected one of latitude"},
        {"wrong type", config_text(cst_time, met_forcing, "output:\n  depths: [0, deep]\n"),
         "lake.yaml:25: output.depths: expected a number, found \"deep\""},
        {"two signs", "lake:\n  fetch: +-1\n" + cst_time + met_forcing,
         "lake.yaml:2: lake.fetch: expected a number, found \"+-1\""},
        {"whole number", "lake:\n  transparency: 1.5\n" + cst_time + met_forcing,
         "lake.yaml:2: lake.transparency: expected a whole number"},
        {"out of range", "lake:\n  water_albedo: 1.5\n" + cst_time + met_forcing, "lake.yaml:2:"},
        {"missing file", config_text(cst_time, "forcing:\n  met: nowhere.csv\n", ""),
         "lake.yaml:21: forcing.met: expected an existing file, found \"nowhere.csv\""},
        {"nonexistent local time",
         config_text(zone, "forcing:\n  met: met.csv\n  utc_offset: 0\n", ""),
         "lake.yaml:17: time.start \"2015-03-08 02:30\": this local time does not exist in "
         "America/Chicago"},
        {"ambiguous local time",
         config_text("time:\n  start: 2015-11-01 01:30\n  time_zone: America/Chicago\n",
                     "forcing:\n  met: met.csv\n  utc_offset: 0\n", ""),
         "lake.yaml:17: time.start \"2015-11-01 01:30\": this local time occurs twice"},
        {"unknown zone",
         config_text("time:\n  start: 2015-01-01 00:00\n  time_zone: Mars/Olympus\n", met_forcing,
                     ""),
         "lake.yaml:18: time.time_zone: expected a known time zone"},
        {"classic file without its type", config_text(cst_time, "forcing:\n  file: met.csv\n", ""),
         "lake.yaml:21: forcing: a classic file: needs its type:"},
        {"no forcing", config_text(cst_time, "forcing:\n  snowfall: on\n", ""),
         "lake.yaml:21: forcing: give either met:"},
        {"bad switch", config_text(cst_time, "forcing:\n  met: met.csv\n  snowfall: maybe\n", ""),
         "lake.yaml:22: forcing.snowfall: expected on or off, found \"maybe\""},
        {"not yaml", "lake: [1,\n", "lake.yaml:"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_text(folder, c.text);
            // Reached when the text was read without an error. The failure does not end the test,
            // so the remaining cases still run, and the trace above names the case in the output.
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(LakeConfig, ParInfAndLakeYamlConvertBothWays) {
    ScratchFolder folder;
    const ParameterSet original = read_parameter_set(mendota + "par.inf");
    // The converted lake.yaml refers to the forcing file, so a copy has to stand in the scratch
    // folder before the configuration is read.
    write_file(folder.file("forcing_typeB.txt"), read_file(mendota + "forcing_typeB.txt"));
    // The start date is passed in beside the parameter set and is not compared afterwards. What
    // has to survive the way to YAML and back is the parameters.
    const std::string yaml = lake_config_text(original, "2015-01-01 01:00");
    write_file(folder.file("lake.yaml"), yaml);
    const LakeConfig config = read_lake_config(folder.file("lake.yaml"));
    EXPECT_EQ(config.classic_type, forcing_type_b);
    const ForcingTable table = read_forcing_table(config.classic_file, config.classic_type);
    // The parameters of a classic run are rebuilt from the configuration together with the records
    // of its forcing file, so the table has to be read first.
    const ParameterSet back = classic_run_parameters(config, table.records());
    // Walks the parameter table, so a parameter added there is compared without a change here.
    // Numbers must come back exactly equal, which requires lake_config_text to write them with
    // enough digits.
    for (const ParameterInfo& p : parameter_table()) {
        if (p.kind == ParameterKind::text) {
            EXPECT_EQ(parameter_text(back, p.name), parameter_text(original, p.name)) << p.name;
        } else {
            EXPECT_EQ(get_parameter(back, p.name), get_parameter(original, p.name)) << p.name;
        }
    }
}

// The in-memory run of a configuration's met forcing.
ColumnSink memory_run(const LakeConfig& c, const PhysicsOptions& physics = PhysicsOptions{}) {
    // The plan gives the parameters and the first met record of the run. The options in c.physics
    // are not picked up here: a caller who wants them has to pass them as the second argument,
    // otherwise the defaults apply.
    const MetRunPlan plan = plan_met_run(c);
    const LakeParameters params = lake_parameters(plan.parameters, "par.inf");
    MetStream stream(plan.met);
    MetForcingSource source(stream, params, plan.first_record, c.met_options);
    ColumnSink sink;
    IgnoreWarnings warnings;
    // Takes the forcing from the source and hands each step to the sink, which keeps the states in
    // memory for the comparisons. Stream, parameters and source stay in scope until the run is
    // over.
    run_lake(params, physics, source, sink, warnings);
    return sink;
}

std::vector<double> netcdf_values(int nc, const char* name, std::size_t count) {
    int var = -1;
    EXPECT_EQ(nc_inq_varid(nc, name, &var), NC_NOERR) << name;
    // nc_get_var_double reads the whole variable, so count must be its full number of values, the
    // product of its dimensions. For temp that is steps times depths.
    std::vector<double> v(count);
    EXPECT_EQ(nc_get_var_double(nc, var, v.data()), NC_NOERR) << name;
    return v;
}

std::string netcdf_text(int nc, const char* var_name, const char* attribute) {
    // A null var_name asks for an attribute of the file itself, such as Conventions.
    int var = NC_GLOBAL;
    if (var_name != nullptr) nc_inq_varid(nc, var_name, &var);
    std::size_t length = 0;
    // A missing attribute gives an empty text, so the caller's comparison fails and shows what was
    // expected.
    if (nc_inq_attlen(nc, var, attribute, &length) != NC_NOERR) return "";
    // nc_get_att_text writes just the attribute's characters and no closing NUL, so the string
    // gets its length beforehand.
    std::string text(length, '\0');
    nc_get_att_text(nc, var, attribute, text.data());
    return text;
}

TEST(LakeRun, WritesTheInMemoryRunAsCsvNetcdfAndClassicFiles) {
    ScratchFolder folder;
    write_file(folder.file("met.csv"), three_days_met());
    const LakeConfig c =
        read_text(folder, config_text(cst_time, met_forcing,
                                      "output:\n  folder: out\n  files: [classic, csv, netcdf]\n"
                                      "  depths: [0, 2.5, 10, 24]\n"));
    const LakeRunReport report = run_lake_config(c);
    // The same configuration run a second time without files, as the reference for the three kinds
    // of output. It has no physics section, so the default options fit.
    const ColumnSink memory = memory_run(c);
    const std::size_t n = memory.states.size();
    ASSERT_EQ(n, 60u);  // 2015-02-01 00:00 to 2015-02-03 11:00, hourly
    EXPECT_EQ(report.steps, 60);
    EXPECT_EQ(report.first_stamp, "2015-02-01T00:00:00-06:00");
    EXPECT_EQ(report.last_stamp, "2015-02-03T11:00:00-06:00");
    double snow = 0;
    for (const LakeState& s : memory.states) snow = std::max(snow, s.snow_thickness);
    EXPECT_GT(snow, 0);  // the cold rain fell as snow

    int nc = -1;
    ASSERT_EQ(nc_open(folder.file("out/results.nc").c_str(), NC_NOWRITE, &nc), NC_NOERR);
    EXPECT_EQ(netcdf_text(nc, nullptr, "Conventions"), "CF-1.8");
    // The time origin is written in UTC, hence 06:00 for a start at local midnight.
    EXPECT_EQ(netcdf_text(nc, "time", "units"), "seconds since 2015-02-01 06:00:00");
    EXPECT_EQ(netcdf_text(nc, "depth", "positive"), "down");
    EXPECT_EQ(netcdf_text(nc, "temp", "units"), "degrees_Celsius");
    EXPECT_EQ(netcdf_text(nc, "ice_height", "units"), "m");
    const std::vector<double> time = netcdf_values(nc, "time", n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(time[i], 3600.0 * i);
    EXPECT_EQ(netcdf_values(nc, "depth", 4), (std::vector<double>{0, 2.5, 10, 24}));
    const auto& infos = result_columns();
    // Begins at 1 because entry 0 is the step column, in whose place these files carry the time.
    // Each entry has two names: name for the NetCDF variable and the CSV header, file_name for the
    // lookup in the in-memory result.
    for (std::size_t k = 1; k < infos.size(); ++k) {
        EXPECT_EQ(netcdf_values(nc, infos[k].name, n), result_column(memory, infos[k].file_name))
            << infos[k].name;
        EXPECT_EQ(netcdf_text(nc, infos[k].name, "units"), infos[k].units) << infos[k].name;
        EXPECT_EQ(netcdf_text(nc, infos[k].name, "long_name"), infos[k].long_name) << infos[k].name;
    }
    const std::vector<double> temp = netcdf_values(nc, "temp", n * 4);
    const double depths[4] = {0, 2.5, 10, 24};
    for (std::size_t i = 0; i < n; ++i) {
        for (int d = 0; d < 4; ++d) {
            // The depths of one step lie next to each other: step 2 at 10 m (d = 2) is value 2 * 4
            // + 2 = 10. The 25 is the lake_depth of lake_section and has to follow it.
            EXPECT_EQ(temp[i * 4 + d], water_temperature_c(memory.states[i], 25, depths[d]));
        }
    }
    nc_close(nc);

    // The CSV: the same values, written so that they read back exactly.
    const std::vector<std::string> lines = text_lines(read_file(folder.file("out/results.csv")));
    ASSERT_EQ(lines.size(), n + 2);  // header, rows, the empty text after the last line end
    // The header: the names of result_columns() after "step", then the depths.
    std::string header = "datetime";
    for (std::size_t k = 1; k < infos.size(); ++k) header += std::string(",") + infos[k].name;
    EXPECT_EQ(lines[0], header + ",temp_0,temp_2.5,temp_10,temp_24");
    // The header above is built from the same table as the file, so a changed column order would
    // pass there. These names are spelled out to catch it.
    EXPECT_NE(lines[0].find(",mixed_layer_depth,ice_height,snow_height,"), std::string::npos);
    EXPECT_EQ(lines[1].substr(0, 26), "2015-02-01T00:00:00-06:00,");
    const std::vector<double> ice = result_column(memory, "Ice");
    const std::string last = lines[n];
    std::size_t at = 0;
    // Each pass moves to the character after the next comma. After eight passes, at stands on the
    // first character of the ninth field.
    for (int k = 0; k < 8; ++k) at = last.find(',', at) + 1;  // ice_height follows 8 commas
    EXPECT_EQ(std::stod(last.substr(at, last.find(',', at) - at)), ice[n - 1]);

    // The classic files as the model program writes them.
    ScratchFolder classic;
    write_result_files(memory, classic.path());
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        // Compared inside EXPECT_TRUE so that a difference reports the file's name and not the
        // contents of both files.
        EXPECT_TRUE(read_file(folder.file(std::string("out/") + name)) ==
                    read_file(classic.file(name)))
            << name;
    }
}

TEST(LakeRun, NeverWritesThroughALinkOrOverAnInput) {
    ScratchFolder folder;
    write_file(folder.file("met.csv"), three_days_met());
    // The folder "." puts the results beside lake.yaml and met.csv, where an output name can meet
    // an input.
    const std::string text = config_text(cst_time, met_forcing, "output:\n  folder: .\n");
    // results.csv a link to the met file: refused, the met file unchanged.
    ASSERT_EQ(::symlink("met.csv", folder.file("results.csv").c_str()), 0);
    EXPECT_THROW(run_lake_config(read_text(folder, text)), InputError);
    ::unlink(folder.file("results.csv").c_str());
    // The met file under the result's name (a hard link): refused.
    ASSERT_EQ(::link(folder.file("met.csv").c_str(), folder.file("results.csv").c_str()), 0);
    try {
        run_lake_config(read_text(folder, text));
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("same file as the input"), std::string::npos)
            << e.what();
    }
    // three_days_met() returns the same text on each call, so it can serve as the expected
    // content.
    EXPECT_EQ(read_file(folder.file("met.csv")), three_days_met());
}

TEST(LakeRun, ScoresTheObservationsByDate) {
    ScratchFolder folder;
    write_file(folder.file("met.csv"), three_days_met());
    // Two surface temperatures inside the run, one before it.
    write_file(folder.file("obs.csv"),
               "datetime,depth_m,temp_C\n2015-02-01 12:00,0,0.4\n2015-02-02 12:00,0.5,0.3\n"
               "2015-01-01 12:00,0,4\n");
    const LakeConfig c = read_text(
        folder, config_text(cst_time, met_forcing,
                            "observations:\n  temperature: obs.csv\noutput:\n  folder: out\n"));
    const LakeRunReport report = run_lake_config(c);
    const ColumnSink memory = memory_run(c);
    // Lines 13 and 37 (noon CST on both days), against the mixed-layer temperature.
    const double a = memory.states[12].mixed_layer_temp - 273.15 - 0.4;
    // States are hourly from local midnight, so index 36 is noon of the second day. The states are
    // in kelvin and the observations in degrees C, hence the 273.15.
    const double b = memory.states[36].mixed_layer_temp - 273.15 - 0.3;
    ASSERT_FALSE(report.scores.empty());
    // The bias is model minus observation, averaged over the two rows inside the run. The January
    // row must not enter the mean or the count.
    EXPECT_EQ(report.scores[0], "surface_bias " + general_number_text((a + b) / 2, 4) + " (n 2)");
    EXPECT_NE(std::find(report.notes.begin(), report.notes.end(),
                        "1 observation rows lie outside the run and are not scored"),
              report.notes.end());
}

TEST(LakeRun, AStartOutsideTheMetFileIsNamedAtItsLine) {
    ScratchFolder folder;
    write_file(folder.file("met.csv"), three_days_met());
    // Reading succeeds although the start is weeks after the last met record. The mistake appears
    // when the run looks for that record, so the configuration is read outside the try block.
    const LakeConfig c = read_text(
        folder,
        config_text("time:\n  start: 2015-03-01 00:00\n  utc_offset: -6\n", met_forcing, ""));
    try {
        run_lake_config(c);
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("lake.yaml:17: time.start 2015-03-01T00:00:00-06:00 "
                                             "is not a record of"),
                  std::string::npos)
            << e.what();
    }
}

// The physics section: the option table's names and values, each mistake named at its line,
// and the run takes the options (its results are the in-memory run's with them, and differ
// from the two-layer scheme's).
TEST(LakeConfig, ThePhysicsSectionChoosesTheOptionsOfTheRun) {
    ScratchFolder folder;
    write_file(folder.file("met.csv"), three_days_met());
    const std::string physics =
        "physics:\n  stable_surface_layer: on\n  stable_zeta_max: 0.5\n"
        "  thermocline_diffusion: on\n  thermocline_diffusion_a: 1e-7\n";
    const LakeConfig c = read_text(folder, config_text(cst_time, met_forcing, physics));
    EXPECT_TRUE(c.physics.stable_surface_layer);
    EXPECT_EQ(c.physics.stable_zeta_max, 0.5);
    EXPECT_TRUE(c.physics.thermocline_diffusion);
    EXPECT_EQ(c.physics.thermocline_diffusion_a, 1e-7);
    // An option that the section does not name keeps its default.
    EXPECT_EQ(c.physics.thermocline_diffusion_alpha, PhysicsOptions{}.thermocline_diffusion_alpha);
    EXPECT_EQ(c.physics_line, 25);  // a block mapping stands at its first key
    EXPECT_FALSE(
        read_text(folder, config_text(cst_time, met_forcing, "")).physics.stable_surface_layer);

    // Line 24 is physics:, its entries from line 25.
    const BadCase cases[] = {
        {"unknown option", config_text(cst_time, met_forcing, "physics:\n  stable_layer: on\n"),
         "lake.yaml:25: physics: expected one of thermocline_diffusion"},
        {"bad switch", config_text(cst_time, met_forcing, "physics:\n  stable_surface_layer: 2\n"),
         "lake.yaml:25: stable_surface_layer: expected on or off, found \"2\""},
        {"out of range",
         config_text(cst_time, met_forcing,
                     "physics:\n  stable_surface_layer: on\n  stable_zeta_max: -1\n"),
         "lake.yaml:26: stable_zeta_max: expected"},
        {"not a mapping", config_text(cst_time, met_forcing, "physics: [on]\n"),
         "lake.yaml:24: physics: expected a mapping of physics options"},
        {"a list as value",
         config_text(cst_time, met_forcing, "physics:\n  stable_zeta_max: [1]\n"),
         "lake.yaml:25: physics.stable_zeta_max: expected a value"},
        {"kz bounds crossed",
         config_text(cst_time, met_forcing,
                     "physics:\n  thermocline_diffusion_kz_min: 1e-5\n"
                     "  thermocline_diffusion_kz_max: 1e-6\n"),
         "lake.yaml:26: thermocline_diffusion_kz_min: expected no more than"},
    };
    for (const BadCase& bad : cases) {
        SCOPED_TRACE(bad.name);
        try {
            read_text(folder, bad.text);
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.expected), std::string::npos) << e.what();
        }
    }

    const LakeConfig on =
        read_text(folder, config_text(cst_time, met_forcing,
                                      physics + "output:\n  folder: out\n  files: [classic]\n"));
    run_lake_config(on);
    ScratchFolder with, without;
    // The options are passed explicitly, because memory_run would otherwise use the defaults, as
    // the next line does on purpose.
    write_result_files(memory_run(on, on.physics), with.path());
    write_result_files(memory_run(on), without.path());
    EXPECT_TRUE(read_file(folder.file("out/Flux.txt")) == read_file(with.file("Flux.txt")));
    // Without this check the equality above would also hold if the options had no effect in either
    // run.
    EXPECT_FALSE(read_file(folder.file("out/Flux.txt")) == read_file(without.file("Flux.txt")));
}

}  // namespace
}  // namespace quarn
