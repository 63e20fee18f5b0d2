// The run seam: sinks against each other, the summary against the columns, runs stopped by
// non-finite values, lakes on threads.
#include "model/run/run_lake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

#include "library_test_support.h"
#include "model/formats/forcing_table.h"
#include "model/physics/physics_constants.h"
#include "model/physics/sediments.h"
#include "model/run/driver.h"
#include "model/run/run_steps.h"
#include "model/support/warning_texts.h"

namespace quarn {
namespace {

using test::ScratchFolder;

// These tests drive whole lake runs from forcing records held in memory and compare what comes out
// by different routes. A sample supplies parameters and records, a source hands the records to the
// run, and sinks take up the states as files, columns or a summary. The routes must agree: library
// against program, summary against columns, direct loop against interface calls, threads against a
// single one. Other tests plant one bad value and check that the run stops at that record, names
// the quantity and has passed on only the steps before it.
struct Sample {
    LakeParameters params;
    ForcingTable table;
    // Members are initialised in the order of their declaration, so params must stay declared
    // before table: the table is read with the file name and type found in params.
    explicit Sample(int type)
        : params(lake_parameters(test::sample_parameter_set(type), "par.inf")),
          table(read_forcing_table(params.forcing_file_name, params.forcing_type)) {}
};

// The numbers of a result file, line by line (header skipped).
std::vector<std::vector<double>> numbers_of(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::string line;
    // The heading line is read and dropped here; without this it would become an empty first row
    // and shift the later rows by one.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        double v;
        while (fields >> v) row.push_back(v);
        // Reading stops at the first field that is not a number, so a column filled with asterisks
        // would cut its row short.
        rows.push_back(row);
    }
    return rows;
}

// The same sample goes once through the program's entry point, which reads a folder, and once
// through the library with records from memory. Equal file bytes then show that both routes
// compute and format alike.
TEST(RunLake, FileSinkWritesWhatTheModelProgramWrites) {
    const Sample sample(forcing_type_a);
    ScratchFolder program;
    ParameterSet set = test::sample_parameter_set(forcing_type_a);
    write_parameter_set(set, program.file("par.inf"));
    RecordingConsole console;
    ASSERT_EQ(run_model(console, program.path()), 0);

    ScratchFolder library;
    MemoryForcingSource source(sample.table, sample.params);
    ResultFileSink files(library.path());
    ColumnSink columns;
    // One run feeds both sinks, so the columns and the files describe the same states and can be
    // compared line by line.
    TeeSink both({&files, &columns});
    IgnoreWarnings warnings;
    const RunOutcome outcome = run_lake(sample.params, source, both, warnings);
    // A run gives one line more than its step count: a count of 9 uses 10 records and gives 10
    // lines.
    EXPECT_EQ(outcome.steps_done, sample.params.step_count + 1);
    for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
        EXPECT_EQ(test::read_file(program.file(name)), test::read_file(library.file(name))) << name;
    }

    // The columns are the file's numbers before rounding.
    const auto temperature = numbers_of(test::read_file(library.file("Temperature.txt")));
    const auto depth = numbers_of(test::read_file(library.file("Depth.txt")));
    const auto flux = numbers_of(test::read_file(library.file("Flux.txt")));
    // Botsedmax is a heading in both the temperature and the depth file, so the column is asked
    // for with its file name in front. The order of the names must follow the columns of the file,
    // since the index also picks the number in the row.
    const char* const temperature_names[] = {
        "step", "Surfmod", "Meanmod", "Botmod", "Temperature.Botsedmax", "MixedLayer", "Ice Tempr"};
    const char* const depth_names[] = {"step", "Mixlayer", "Ice", "Snow", "Depth.Botsedmax"};
    const char* const flux_names[] = {"step", "LW Net", "Sensible", "Latent", "Total", "SW Net"};
    // half is the largest difference that rounding may cause, plus a little slack: two decimals
    // give 0.005, so 0.0051 is allowed, and three decimals give 0.0005, so 0.00051.
    auto compare = [&](const auto& rows, const char* const* names, int count, double half) {
        for (int c = 0; c < count; ++c) {
            const std::vector<double> column = result_column(columns, names[c]);
            ASSERT_EQ(column.size(), rows.size());
            // Every 97th line is compared, starting with the first: indices 0, 97, 194 and so on.
            for (std::size_t i = 0; i < rows.size(); i += 97) {
                EXPECT_NEAR(column[i], rows[i][static_cast<std::size_t>(c)], half)
                    << names[c] << " line " << i + 1;
            }
        }
    };
    compare(temperature, temperature_names, 7, 0.0051);
    compare(depth, depth_names, 5, 0.0051);
    compare(flux, flux_names, 6, 0.00051);
    // The bare name fits two columns, so it must be refused and not settled in favour of one of
    // them.
    EXPECT_THROW(result_column(columns, "Botsedmax"), std::invalid_argument);
}

// The summary is built while the run goes on; the test works out the same figures afterwards from
// the stored columns, for both forcing types.
TEST(RunLake, SummaryAgreesWithTheColumns) {
    for (int type : {forcing_type_a, forcing_type_b}) {
        Sample sample(type);
        // Start under ice so the first season has no ice-on line.
        sample.params.initial_state_switch = 1;
        // The run has to begin with ice for the check further down that the first season has -1 as
        // its start.
        sample.params.initial_ice_thickness = 0.2;
        sample.params.initial_ice_temp = 268;
        sample.params.initial_ml_temp = physics::freezing_temp;
        sample.params.initial_bottom_temp = 277;
        sample.params.initial_ml_depth = 2;
        sample.params.initial_shape_factor = 0.6;
        MemoryForcingSource source(sample.table, sample.params);
        ColumnSink columns;
        SummarySink summary;
        TeeSink both({&columns, &summary});
        IgnoreWarnings warnings;
        run_lake(sample.params, source, both, warnings);
        const RunSummary s = summary.summary();

        // The same figures straight from the columns.
        const std::vector<double> surface = result_column(columns, "Surfmod");
        const std::vector<double> ice = result_column(columns, "Ice");
        const std::vector<double> ml = result_column(columns, "Mixlayer");
        ASSERT_EQ(s.steps, static_cast<long long>(surface.size()));
        double max_surface = surface[0], sum_surface = 0, sum_ml = 0, max_ice = 0;
        std::vector<IceSeason> seasons;
        bool under = false;
        for (std::size_t i = 0; i < surface.size(); ++i) {
            // Ice counts as present from the threshold upwards, the threshold included. The test
            // uses the model's own constant on the unrounded state, so both sides draw the line at
            // the same place.
            const bool now = columns.states[i].ice_thickness >= physics::ice_presence_min;
            const long long line = static_cast<long long>(i) + 1;
            // A season opens on the first line with ice after one without. Ice already there at
            // index 0 gets -1, as its beginning was not seen; the second -1 stands for an end not
            // yet reached and stays if the run finishes under ice.
            if (now && !under) seasons.push_back({i == 0 ? -1 : line, -1, 0});
            if (!now && under) seasons.back().off_step = line;
            if (now)
                seasons.back().max_ice_thickness_m =
                    std::max(seasons.back().max_ice_thickness_m, ice[i]);
            under = now;
            max_surface = std::max(max_surface, surface[i]);
            sum_surface += surface[i];
            sum_ml += ml[i];
            max_ice = std::max(max_ice, ice[i]);
        }
        // The indexing of the first season below depends on this, and a second season makes sure
        // that a start within the run is tested too.
        ASSERT_GE(seasons.size(), 2u) << "the sample year has an ice season after the first";
        ASSERT_EQ(s.seasons.size(), seasons.size());
        EXPECT_EQ(s.seasons[0].on_step, -1);
        for (std::size_t k = 0; k < seasons.size(); ++k) {
            EXPECT_EQ(s.seasons[k].on_step, seasons[k].on_step);
            EXPECT_EQ(s.seasons[k].off_step, seasons[k].off_step);
            EXPECT_EQ(s.seasons[k].max_ice_thickness_m, seasons[k].max_ice_thickness_m);
        }
        // A maximum is one of the stored values and can be compared exactly. The means below get a
        // tolerance, because the rounding of a sum depends on how it is built up.
        EXPECT_EQ(s.max_surface_temp_c, max_surface);
        EXPECT_EQ(s.max_ice_thickness_m, max_ice);
        EXPECT_NEAR(s.mean_surface_temp_c, sum_surface / surface.size(), 1e-9);
        EXPECT_NEAR(s.mean_mixed_layer_depth_m, sum_ml / ml.size(), 1e-9);
    }
}

TEST(RunLake, SummaryFromMemoryGivesWhatTheGeneralLoopGives) {
    // run_steps with the final classes (records from memory into a summary alone) against
    // run_lake through the interfaces and a TeeSink. Whole runs and a run stopped at record 4.
    auto same = [](const RunSummary& a, const RunSummary& b) {
        // The figures are compared exactly, the means included: both ways must do the same
        // arithmetic in the same order.
        EXPECT_EQ(a.steps, b.steps);
        EXPECT_EQ(a.max_surface_temp_c, b.max_surface_temp_c);
        EXPECT_EQ(a.mean_surface_temp_c, b.mean_surface_temp_c);
        EXPECT_EQ(a.mean_mixed_layer_depth_m, b.mean_mixed_layer_depth_m);
        EXPECT_EQ(a.max_ice_thickness_m, b.max_ice_thickness_m);
        // A difference in size leaves the lambda here, before the loop could index past the end of
        // the shorter list.
        ASSERT_EQ(a.seasons.size(), b.seasons.size());
        for (std::size_t i = 0; i < a.seasons.size(); ++i) {
            EXPECT_EQ(a.seasons[i].on_step, b.seasons[i].on_step);
            EXPECT_EQ(a.seasons[i].off_step, b.seasons[i].off_step);
            EXPECT_EQ(a.seasons[i].max_ice_thickness_m, b.seasons[i].max_ice_thickness_m);
        }
    };
    // Runs one lake by either route and returns the summary even when the run was stopped. stop
    // then holds the number of steps done and the message; after a full run it is left as the
    // caller passed it, which is empty here.
    auto run = [](const LakeParameters& p, const ForcingTable& t, bool direct, std::string& stop) {
        MemoryForcingSource source(t, p);
        SummarySink summary;
        TeeSink tee({&summary});
        IgnoreWarnings warnings;
        try {
            if (direct) {
                // The source and the sink are passed with their concrete types, so this call takes
                // the route that knows the classes.
                run_steps(p, source, summary, warnings);
            } else {
                // The cast to the base class keeps the concrete source type from choosing the
                // route, and the tee around the single sink does the same for the output.
                run_lake(p, static_cast<ForcingSource&>(source), tee, warnings);
            }
        } catch (const RunStopped& e) {
            stop = std::to_string(e.steps_done) + " " + e.what();
        }
        return summary.summary();
    };
    for (int type : {forcing_type_a, forcing_type_b}) {
        const Sample sample(type);
        std::string stop_direct, stop_general;
        const RunSummary direct = run(sample.params, sample.table, true, stop_direct);
        same(direct, run(sample.params, sample.table, false, stop_general));
        EXPECT_EQ(direct.steps, sample.params.step_count + 1);
        EXPECT_FALSE(direct.seasons.empty());
        EXPECT_EQ(stop_direct, "");
        EXPECT_EQ(stop_general, "");
    }
    Sample sample(forcing_type_a);
    ForcingTable t = sample.table;
    // Index 3 * 5 + 3 = 18 is the fourth value of record 4, with five values to a record and both
    // counts starting at 0.
    t.values[3 * 5 + 3] = -244;  // record 4: the air humidity is not a number
    std::string stop_direct, stop_general;
    same(run(sample.params, t, true, stop_direct), run(sample.params, t, false, stop_general));
    // Record 4 stops the run with three steps done, so the text begins with 3. This also shows
    // that the equal summaries above come from stopped runs and not from two complete ones.
    EXPECT_EQ(stop_direct.substr(0, 2), "3 ");
    EXPECT_EQ(stop_direct, stop_general);
}

TEST(RunLake, NonFiniteRecordStopsTheRunAtItsStep) {
    // A case plants one value in the sample forcing and states the reason and the text with which
    // the run must stop.
    struct Case {
        const char* what;
        int type;
        int record;  // 1-based record (and line) changed
        int column;  // 0-based column of the record
        double value;
        RunStopped::Reason reason;
        const char* message;
    };
    const Case cases[] = {
        // A dew point below -243.12 C: the saturation vapour pressure overflows and the
        // humidity is not a number.
        {"dew point -244 C", forcing_type_a, 4, 3, -244, RunStopped::Reason::non_finite,
         "forcing_typeA.txt:4: step 4: the air humidity is NaN"},
        // A finite but absurd global radiation, beyond any at the ground: the record is
        // refused at its own step, before it drives the surface past any temperature.
        {"global radiation 1e300 W/m2", forcing_type_b, 5, 1, 1e300,
         RunStopped::Reason::impossible_value,
         "forcing_typeB.txt:5: step 5: the global radiation of this forcing record is 1E300 "
         "W/m2, beyond 10000 W/m2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sample sample(c.type);
        // With a count of 9 the run needs 10 records, which is why the values and the line numbers
        // are both cut to 10 below.
        sample.params.step_count = 9;
        const int columns = c.type == forcing_type_a ? 5 : 7;
        ForcingTable t = sample.table;
        t.values.resize(10 * columns);
        t.lines.resize(10);
        // Record 4, column 3 of a five-column table is index 3 * 5 + 3 = 18; record 5, column 1 of
        // a seven-column table is 4 * 7 + 1 = 29.
        t.values[(c.record - 1) * columns + c.column] = c.value;
        MemoryForcingSource source(t, sample.params);
        ColumnSink sink;
        IgnoreWarnings warnings;
        try {
            run_lake(sample.params, source, sink, warnings);
            ADD_FAILURE() << "no error";
        } catch (const RunStopped& e) {
            EXPECT_EQ(e.reason, c.reason);
            // A bad record is not counted as a step, so a fault in record 4 leaves 3 steps done
            // and 3 states in the sink.
            EXPECT_EQ(e.steps_done, c.record - 1);
            EXPECT_EQ(sink.states.size(), static_cast<std::size_t>(c.record - 1));
            // Records and file lines have the same numbers here, so the record number can stand
            // for the expected line.
            EXPECT_EQ(e.where.line, c.record);
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
        // What had already reached the sink must be usable: no state passed on before the stop may
        // have a surface temperature that is not finite.
        for (const LakeState& s : sink.states) EXPECT_TRUE(std::isfinite(s.surface_temp));
    }
}

TEST(RunLake, NonFiniteAndImpossibleValuesAreNamedByTheirQuantity) {
    // One extreme value in record 6 of a table without lines. A value outside its column's
    // physical range is named as it stands; within the range, the quantity that first turns
    // non-finite is named, with its value, at the step it would have been.
    struct Case {
        int type;
        int column;
        double value;
        const char* field;
        const char* found;
        long long steps;
        const char* rest;  // what follows "the <field>" in the message
    };
    // Most of the cases lie outside the range of their column. The last is different: -273 C is
    // still above absolute zero and passes the range check, but the air humidity worked out with
    // it is not a number, so the message names the humidity.
    const Case cases[] = {
        {forcing_type_a, 2, 1e30, "air temperature", "1E30 C", 5,
         " of this forcing record is 1E30 C, above 100 C"},
        {forcing_type_b, 3, -1e300, "air temperature", "-1E300 C", 5,
         " of this forcing record is -1E300 C, below absolute zero (-273.15 C)"},
        {forcing_type_b, 5, 1e300, "surface temperature", "1E300 C", 5,
         " of this forcing record is 1E300 C, above 100 C"},
        {forcing_type_b, 6, 101, "wind speed", "101 m/s", 5,
         " of this forcing record is 101 m/s, above 100 m/s"},
        {forcing_type_a, 4, -0.5, "wind speed", "-0.5 m/s", 5,
         " of this forcing record is -0.5 m/s, below 0 m/s (a wind speed is never negative)"},
        {forcing_type_b, 2, -1.5e4, "net radiation", "-15000 W/m2", 5,
         " of this forcing record is -15000 W/m2, beyond -10000 W/m2"},
        {forcing_type_b, 4, -273, "air humidity", "NaN", 5, " is NaN with this forcing record"},
    };
    for (const Case& c : cases) {
        Sample sample(c.type);
        sample.params.step_count = 20;
        ForcingTable t = sample.table;
        // 20 steps need 21 records.
        t.values.resize(static_cast<std::size_t>(21 * t.columns));
        // Without line numbers the place of a fault can be given only by its record, which is what
        // the checks on where.record and the step text rely on.
        t.lines.clear();
        // 5 * columns skips the first five records, so the value lands in record 6; for column 2
        // of a five-column table that is index 27.
        t.values[static_cast<std::size_t>(5 * t.columns + c.column)] = c.value;
        MemoryForcingSource source(t, sample.params);
        ColumnSink sink;
        IgnoreWarnings warnings;
        try {
            run_lake(sample.params, source, sink, warnings);
            ADD_FAILURE() << c.field << ": no error";
        } catch (const RunStopped& e) {
            EXPECT_EQ(e.field, c.field);
            EXPECT_EQ(e.found, c.found) << c.field;
            EXPECT_EQ(e.steps_done, c.steps) << c.field;
            // The five good records must have reached the sink, and nothing from the sixth.
            EXPECT_EQ(sink.states.size(), static_cast<std::size_t>(c.steps)) << c.field;
            EXPECT_EQ(e.where.record, c.steps + 1) << c.field;
            const std::string what = e.what();
            EXPECT_NE(
                what.find("step " + std::to_string(c.steps + 1) + ": the " + c.field + c.rest),
                std::string::npos)
                << what;
        }
    }
}

TEST(RunLake, AnAdjustmentThatMakesARecordImpossibleStopsTheRun) {
    // The adjustments come first: an air-temperature offset of -300 K makes the first record
    // (-7.5 C) colder than absolute zero.
    Sample sample(forcing_type_b);
    sample.params.step_count = 3;
    // The two factors of 1 change nothing, so only the offset acts: -7.5 - 300 = -307.5 C, below
    // the limit of -273.15 C.
    MemoryForcingSource source(sample.table, sample.params, ForcingAdjustments{1, 1, -300});
    ColumnSink sink;
    IgnoreWarnings warnings;
    try {
        run_lake(sample.params, source, sink, warnings);
        ADD_FAILURE() << "ran with the offset";
    } catch (const RunStopped& e) {
        EXPECT_EQ(e.reason, RunStopped::Reason::impossible_value);
        // The first record is already impossible, so no step is done.
        EXPECT_EQ(e.steps_done, 0);
        EXPECT_NE(std::string(e.what()).find(
                      "forcing_typeB.txt:1: step 1: the air temperature of this forcing record "
                      "is -307.5 C, below absolute zero (-273.15 C)"),
                  std::string::npos)
            << e.what();
    }
}

// Each case has one bad adjustment among harmless ones, and the message must name that one. Both
// sources have to give the same text, so a caller gets the same answer whether the records come
// from memory or from a file.
TEST(RunLake, AdjustmentsNoForcingTakesAreRefusedByEverySource) {
    Sample sample(forcing_type_b);
    const struct {
        ForcingAdjustments adjustments;
        const char* message;
    } cases[] = {
        {{-1, 1, 0},
         "forcing adjustments: wind_factor: expected a factor of 0 or more, found \"-1\""},
        {{1, -0.5, 0},
         "forcing adjustments: shortwave_factor: expected a factor of 0 or more, found \"-0.5\""},
        {{1, 1, NAN},
         "forcing adjustments: air_temperature_offset: expected a finite offset in K, found "
         "\"NAN\""},
    };
    for (const auto& c : cases) {
        try {
            // The refusal is expected from the constructor: no record is asked for and no run is
            // started.
            MemoryForcingSource source(sample.table, sample.params, c.adjustments);
            ADD_FAILURE() << c.message;
        } catch (const InputError& e) {
            // The whole message is compared here, not just a part, so any change in its wording
            // has to be made in the cases too.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        try {
            CollectingConsole console;
            FileForcingSource source(sample.params, console, "", c.adjustments);
            ADD_FAILURE() << c.message;
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The records of a table, with the initial lake state changed by `change`.
class ChangedStartSource final : public ForcingSource {
public:
    ChangedStartSource(const ForcingTable& table, const LakeParameters& params,
                       void (*change)(LakeState&))
        : source_(table, params), change_(change) {}
    // The wrapped source has to fill in the initial state first; a change made before that call
    // could be overwritten by it.
    void first(ForcingRecord& record, LakeState& initial) override {
        source_.first(record, initial);
        change_(initial);
    }
    void next(double surface_temp, ForcingRecord& record) override {
        source_.next(surface_temp, record);
    }
    // The place comes from the wrapped source, which handed out the record, so an error still
    // points to the right one.
    RecordPlace last_place() const override { return source_.last_place(); }

private:
    MemoryForcingSource source_;
    // This is a plain function pointer, so only a function or a lambda without captures fits; the
    // plus sign before the lambda in the test below makes that conversion.
    void (*change_)(LakeState&);
};

TEST(RunLake, ANonFiniteSnowThicknessStopsTheRun) {
    // Snow that is not a number under a lake of ice stays so step after step; the run stops at
    // the first step and names it.
    for (const auto change : {+[](LakeState& s) {
             // The snow lies on ice of 0.3 m, so the state is otherwise that of an ordinary frozen
             // lake and the snow is the one value that is not a number.
             s.ice_thickness = 0.3;
             s.snow_thickness = NAN;
         }}) {
        Sample sample(forcing_type_b);
        sample.params.step_count = 5;
        ChangedStartSource source(sample.table, sample.params, change);
        ColumnSink sink;
        IgnoreWarnings warnings;
        try {
            run_lake(sample.params, source, sink, warnings);
            ADD_FAILURE() << "ran with snow that is not a number";
        } catch (const RunStopped& e) {
            EXPECT_EQ(e.reason, RunStopped::Reason::non_finite);
            // The stop must name the snow itself and not a quantity worked out from it later.
            EXPECT_EQ(e.field, "snow thickness") << e.what();
            // The fault is in the initial state, so the run must end before a single step is
            // counted.
            EXPECT_EQ(e.steps_done, 0);
        }
    }
}

TEST(RunLake, LakesOnThreadsGiveTheResultsOfOneThread) {
    const Sample a(forcing_type_a);
    const Sample b(forcing_type_b);
    // The source and the warnings object are made anew inside each call. Threads therefore share
    // only the constant samples, and each writes to a sink of its own.
    auto run = [](const Sample& s, ColumnSink& out) {
        MemoryForcingSource source(s.table, s.params);
        IgnoreWarnings warnings;
        run_lake(s.params, source, out, warnings);
    };
    // The two serial runs are finished before a thread is started and serve as the reference.
    ColumnSink serial_a, serial_b;
    run(a, serial_a);
    run(b, serial_b);
    // The vector has its full size before the first thread starts; growing it later would move the
    // sinks while threads hold references to them.
    std::vector<ColumnSink> parallel(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // i is captured by value, because the loop goes on changing it while the threads run. Odd
        // numbers run lake b and even ones lake a, so different lakes are computed side by side.
        threads.emplace_back([&, i] { run(i % 2 ? b : a, parallel[static_cast<std::size_t>(i)]); });
    }
    // The sinks may be read only after the join; before it a thread could still be writing.
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(
            test::same_bits(parallel[static_cast<std::size_t>(i)], i % 2 ? serial_b : serial_a));
    }
}

// The sediment step is called directly on a workspace made by hand, since the test needs an exact
// coincidence of temperatures that a run would hardly meet.
TEST(RunLake, SedimentWarningReachesTheCollector) {
    // A layer at its growth limit with the bottom, layer and edge at one temperature: the
    // growth equation meets a zero divisor.
    LakeParameters lake = lake_parameters(test::sample_parameter_set(forcing_type_b), "par.inf");
    lake.sediments_on = true;
    // The empty braces set the members not assigned below to their defaults, so the step does not
    // start from random memory.
    StepWorkspace ws{};
    ws.previous.sediment_layer_depth = 3;
    // The layer and the bottom are both given the very value of the edge temperature, so their
    // differences are exactly zero and not just small.
    ws.previous.sediment_layer_temp = lake.sediment_edge_temp;
    ws.previous.bottom_temp = lake.sediment_edge_temp;
    CollectedWarnings warnings;
    sediment_step(ws, lake, lake.sediment_edge_temp, warnings);
    // Exactly one message is expected for one step; the check also guards the access to the first
    // element below.
    ASSERT_EQ(warnings.messages.size(), 1u);
    EXPECT_EQ(warnings.messages[0],
              "bottom sediments: the growth of the upper layer meets a zero divisor; the layer is "
              "set to its limit");
}

}  // namespace
}  // namespace quarn
