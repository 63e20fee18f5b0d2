// Forcing from memory against forcing from the file, tables written and read back, and the
// adjustments.
#include "model/run/forcing_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "library_test_support.h"
#include "model/formats/forcing_table.h"
#include "model/run/run_lake.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

using test::ScratchFolder;

// Runs the lake model on the same forcing by different routes and demands output columns that
// agree bit for bit. run_file and run_table differ only in the source they hand to run_lake, so a
// difference between their sinks comes from the forcing. Adjustments can be applied by either
// source while it runs or be written into a table beforehand, and the results must agree. The
// remaining tests step sources by hand or feed them bad and short tables.
ColumnSink run_file(const LakeParameters& p) {
    RecordingConsole console;
    FileForcingSource source(p, console);
    ColumnSink sink(p.step_count + 1);
    IgnoreWarnings warnings;
    run_lake(p, source, sink, warnings);
    return sink;
}

// The default adjustments must leave the records untouched, since unadjusted table runs are
// compared with plain file runs.
ColumnSink run_table(const LakeParameters& p, const ForcingTable& t, ForcingAdjustments a = {}) {
    MemoryForcingSource source(t, p, a);
    ColumnSink sink(p.step_count + 1);
    IgnoreWarnings warnings;
    run_lake(p, source, sink, warnings);
    return sink;
}

class SampleYear : public ::testing::TestWithParam<int> {};

TEST_P(SampleYear, MemoryGivesTheBitsOfTheFile) {
    const ParameterSet set = test::sample_parameter_set(GetParam());
    const LakeParameters p = lake_parameters(set, "par.inf");
    const ForcingTable table = read_forcing_table(p.forcing_file_name, p.forcing_type);
    // A run uses one record more than it has steps, so the sample file must cover it exactly.
    ASSERT_EQ(table.records(), p.step_count + 1);
    ASSERT_EQ(table.lines.front(), 1);
    const ColumnSink from_file = run_file(p);
    EXPECT_TRUE(test::same_bits(from_file, run_table(p, table)));

    // The same values made in memory (no lines) and a table written and read back.
    ForcingTable made = empty_forcing_table(p.forcing_type);
    made.values = table.values;
    EXPECT_TRUE(test::same_bits(from_file, run_table(p, made)));
    ScratchFolder folder;
    // The written numbers must read back to the very same doubles; a digit lost in the text would
    // show up in the copied run.
    write_forcing_table(table, folder.file("copy.txt"));
    LakeParameters copy = p;
    copy.forcing_file_name = folder.file("copy.txt");
    EXPECT_TRUE(test::same_bits(from_file, run_file(copy)));
}

TEST_P(SampleYear, AdjustedTableWrittenOutGivesTheAdjustedRun) {
    const ParameterSet set = test::sample_parameter_set(GetParam());
    LakeParameters p = lake_parameters(set, "par.inf");
    p.step_count = 3000;
    const ForcingTable table = read_forcing_table(p.forcing_file_name, p.forcing_type, 3001);
    ForcingAdjustments a;
    a.wind_factor = 1.2;
    a.air_temperature_offset = -1.5;
    // A type A table holds cloud cover and no radiation column, so a scaled shortwave could not be
    // written out; the factor stays 1 for that type.
    a.shortwave_factor = GetParam() == forcing_type_b ? 0.9 : 1.0;
    const ColumnSink adjusted = run_table(p, table, a);
    // Adjustments without effect would let the comparisons below pass for nothing, so the adjusted
    // run must differ first.
    EXPECT_FALSE(test::same_bits(adjusted, run_table(p, table)));
    // The file source applies the same adjustments to the same records.
    {
        RecordingConsole console;
        FileForcingSource source(p, console, "", a);
        ColumnSink from_file;
        IgnoreWarnings warnings;
        run_lake(p, source, from_file, warnings);
        EXPECT_TRUE(test::same_bits(adjusted, from_file));
    }
    ScratchFolder folder;
    write_forcing_table(adjusted_table(table, a, p), folder.file("adjusted.txt"));
    p.forcing_file_name = folder.file("adjusted.txt");
    // The file already holds the adjusted values, so this run applies none of its own; otherwise
    // they would count twice.
    EXPECT_TRUE(test::same_bits(adjusted, run_file(p)));
}

INSTANTIATE_TEST_SUITE_P(BothTypes, SampleYear, ::testing::Values(forcing_type_b, forcing_type_a));

TEST(ForcingAdjustments, ShortwaveKeepsTheLongwavePartOfTheRecord) {
    const ParameterSet set = test::sample_parameter_set(forcing_type_a);
    LakeParameters p = lake_parameters(set, "par.inf");
    const ForcingTable table = read_forcing_table(p.forcing_file_name, p.forcing_type, 40);
    MemoryForcingSource plain(table, p);
    ForcingAdjustments a;
    a.shortwave_factor = 0.5;
    MemoryForcingSource half(table, p, a);
    ForcingRecord r1, r2;
    LakeState s1, s2;
    plain.first(r1, s1);
    half.first(r2, s2);
    bool sunny = false;
    // The first record plus 39 further reads use up the 40 records of the table. Both sources get
    // the same surface temperature, so both choose the same albedo.
    for (int i = 0; i < 39; ++i) {
        EXPECT_DOUBLE_EQ(r2.global_radiation, 0.5 * r1.global_radiation);
        EXPECT_NEAR(r2.record_net_longwave, r1.record_net_longwave, 1e-9);
        // At night 0.5 * 0 equals 0 and proves nothing, so at least one bright record is required.
        sunny = sunny || r1.global_radiation > 100;
        plain.next(s1.surface_temp, r1);
        half.next(s1.surface_temp, r2);
    }
    EXPECT_TRUE(sunny);
}

TEST(ForcingTable, BadTablesNameTheRecordAndColumn) {
    const LakeParameters p = lake_parameters(test::sample_parameter_set(forcing_type_a), "par.inf");
    ForcingTable t = empty_forcing_table(forcing_type_a);
    t.values = {1, 5, 2, 1, 3, 2, 5, 2, NAN, 3};
    try {
        // The constructor checks the values, so the error comes before a record is asked for. The
        // NAN is the fourth of five columns in the second record.
        MemoryForcingSource source(t, p);
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "forcing table, record 2: dew point: expected a finite number, found \"nan\"");
    }
    t.values.pop_back();
    EXPECT_THROW(MemoryForcingSource(t, p), InputError);  // 9 values: not whole records
    ForcingTable b = empty_forcing_table(forcing_type_b);
    EXPECT_THROW(MemoryForcingSource(b, p), InputError);  // another type than the parameters
    EXPECT_THROW(empty_forcing_table(3), std::invalid_argument);
}

TEST(ForcingTable, TooFewRecordsStopTheRunAtTheMissingRecord) {
    LakeParameters p = lake_parameters(test::sample_parameter_set(forcing_type_a), "par.inf");
    // Nine steps need ten records and the table gets five. The run stops while asking for record
    // 6, and the five states delivered before that stay in the sink.
    p.step_count = 9;
    ForcingTable t = read_forcing_table(p.forcing_file_name, p.forcing_type, 5);
    // Without lines and a file name the message has to speak of the forcing table and the record
    // number.
    t.lines.clear();
    t.file_name.clear();
    MemoryForcingSource source(t, p);
    ColumnSink sink;
    IgnoreWarnings warnings;
    try {
        run_lake(p, source, sink, warnings);
        FAIL() << "no error";
    } catch (const RunStopped& e) {
        EXPECT_EQ(e.reason, RunStopped::Reason::bad_record);
        EXPECT_EQ(e.steps_done, 5);
        EXPECT_EQ(e.where.record, 6);
        EXPECT_EQ(sink.states.size(), 5u);
        EXPECT_EQ(std::string(e.what()),
                  "forcing table: record 6: expected a forcing record, found the end of the "
                  "records");
    }
}

TEST(ForcingTable, ReadStopsAtABadRecordWithItsLine) {
    try {
        read_forcing_table(test::fixture("bad/forcing_bad_value_line3.txt"), forcing_type_b);
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_EQ(e.where.line, 3);
        EXPECT_EQ(e.field, "air temperature");
    }
}

}  // namespace
}  // namespace quarn
