// The met file streamed: the scan's checks and shape, the records read again block by block
// equal the whole table's, a run over them equals the run over the table, and a stream left
// early or a file changed after its scan end cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/formats/parameter_set.h"
#include "model/met/met_export.h"
#include "model/met/met_forcing_source.h"
#include "model/met/met_table.h"
#include "model/physics/physics_warnings.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"
#include "model/support/input_error.h"
#include "tests/model/model_test_support.h"

namespace quarn {
namespace {

using test::ScratchFolder;
using test::write_file;

const std::string mendota = std::string(QUARN_EXAMPLES_DIR) + "/mendota/";

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The year of Mendota (8760 records, several blocks) with gaps of the stamps and missing
// values to fill: a gap at line 3000 (two records), NA air temperatures at lines 4100-4102,
// an empty long-wave at line 8000 and a gap right before the last block boundary.
std::string with_holes() {
    std::vector<std::string> lines = lines_of(mendota + "LakeMendota_NLDAS.csv");
    auto field_set = [&](std::size_t line, int field, const std::string& value) {
        std::string& l = lines[line - 1];
        std::size_t from = 0;
        for (int k = 0; k < field; ++k) from = l.find(',', from) + 1;
        const std::size_t to = l.find(',', from);
        l.replace(from, to - from, value);
    };
    for (std::size_t line : {4100, 4101, 4102}) field_set(line, 1, "NA");  // AirTemp
    field_set(8000, 3, "");                                                // LongWave
    lines.erase(lines.begin() + 6140, lines.begin() + 6143);               // lines 6141-6143
    lines.erase(lines.begin() + 2999, lines.begin() + 3001);               // lines 3000-3001
    return joined(lines);
}

void expect_same_records(const MetTable& table, MetStream& stream) {
    MetRecord r;
    for (long i = 0; i < table.records(); ++i) {
        ASSERT_TRUE(stream.next(r)) << "record " << i + 1;
        const MetRecord t = table.record(i);
        ASSERT_EQ(r.line, t.line) << "record " << i + 1;
        ASSERT_EQ(r.present, t.present);
        for (int v = 0; v < met_variable_count; ++v) {
            if (t.has(static_cast<MetVariable>(v))) {
                ASSERT_EQ(std::memcmp(&r.values[v], &t.values[v], sizeof(double)), 0)
                    << "record " << i + 1 << " variable " << v;
            }
        }
    }
    EXPECT_FALSE(stream.next(r));
}

TEST(MetStream, GivesTheRecordsAndShapeOfTheWholeTableFillsIncluded) {
    ScratchFolder folder;
    const std::string path = folder.file("met.csv");
    write_file(path, with_holes());
    MetReadOptions options;
    options.fill_max_records = 3;
    options.utc_offset_minutes = -360;
    const MetTable table = read_met_table(path, options);
    const MetShape shape = scan_met_file(path, options);
    ASSERT_EQ(table.records(), 8760);  // the five records removed are filled
    EXPECT_EQ(shape.records(), table.records());
    EXPECT_EQ(shape.first_time, table.first_time);
    EXPECT_EQ(shape.step, 3600);
    EXPECT_EQ(shape.ignored_columns, table.ignored_columns);
    ASSERT_EQ(shape.fills.size(), 4u);
    ASSERT_EQ(table.fills.size(), 4u);
    for (std::size_t k = 0; k < shape.fills.size(); ++k) {
        EXPECT_EQ(shape.fills[k].after_line, table.fills[k].after_line);
        EXPECT_EQ(shape.fills[k].records, table.fills[k].records);
        EXPECT_EQ(shape.fills[k].what, table.fills[k].what);
    }
    MetStream stream(shape);
    expect_same_records(table, stream);
}

TEST(MetStream, AGapRightAfterTheFirstRecordIsFilledOnTheFilesStep) {
    // The first difference (2 h) is not the step (1 h): the records are assembled again on it.
    ScratchFolder folder;
    const std::string path = folder.file("met.csv");
    write_file(path,
               "Time,AirTemp,ShortWave,LongWave,RelHum,WindSpeed\n"
               "2015-01-01 00:00,-2,0,250,80,3\n"
               "2015-01-01 02:00,-4,0,250,80,3\n"
               "2015-01-01 03:00,-5,0,250,80,3\n"
               "2015-01-01 04:00,-6,0,250,80,3\n");
    MetReadOptions options;
    options.fill_max_records = 1;
    const MetTable table = read_met_table(path, options);
    ASSERT_EQ(table.records(), 5);
    EXPECT_EQ(table.step, 3600);
    EXPECT_EQ(table.lines, (std::vector<long>{2, 0, 3, 4, 5}));
    EXPECT_DOUBLE_EQ(table.at(MetVariable::air_temp, 1), -3);
    ASSERT_EQ(table.fills.size(), 1u);
    EXPECT_EQ(table.fills[0].after_line, 2);
    const MetShape shape = scan_met_file(path, options);
    EXPECT_EQ(shape.records(), 5);
    EXPECT_EQ(shape.fills.size(), 1u);
    MetStream stream(shape);
    expect_same_records(table, stream);
    // Without filling, the gap is the fault named.
    try {
        scan_met_file(path);
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("met.csv:3: time 2015-01-01T02:00:00+00:00: a gap "
                                             "of 1 missing record after"),
                  std::string::npos)
            << e.what();
    }
}

TEST(MetStream, ARunOverTheStreamIsTheRunOverTheTable) {
    const std::string path = mendota + "LakeMendota_NLDAS.csv";
    const MetTable table = read_met_table(path);
    ParameterSet set = read_parameter_set(mendota + "par.inf");
    const long first = 6;  // the example's start, 00:00 CST
    set = met_run_parameters(table, set, first, table.records() - first, -360);
    const LakeParameters params = lake_parameters(set, "par.inf");
    MetRunOptions options;  // snowfall from cold rain
    ColumnSink from_table;
    ColumnSink from_stream;
    IgnoreWarnings warnings;
    {
        MetForcingSource source(table, params, first, options);
        run_lake(params, source, from_table, warnings);
    }
    bool snowed = false;
    {
        MetStream stream(scan_met_file(path));
        MetForcingSource source(stream, params, first, options);
        run_lake(params, source, from_stream, warnings);
        snowed = source.had_snowfall();
        EXPECT_EQ(source.last_place().line, table.lines.back());
    }
    EXPECT_TRUE(snowed);
    ASSERT_EQ(from_stream.states.size(), from_table.states.size());
    ASSERT_EQ(from_stream.states.size(), static_cast<std::size_t>(table.records() - first));
    for (const std::string& name : result_column_names()) {
        EXPECT_EQ(result_column(from_stream, name), result_column(from_table, name)) << name;
    }
}

TEST(MetStream, AStreamLeftEarlyEndsAndAFileChangedSinceTheScanIsNamed) {
    ScratchFolder folder;
    const std::string path = folder.file("met.csv");
    std::vector<std::string> lines = lines_of(mendota + "LakeMendota_NLDAS.csv");
    write_file(path, joined(lines));
    const MetShape shape = scan_met_file(path);
    {
        // The reading thread waits with a block ready: leaving the stream ends it.
        MetStream stream(shape);
        MetRecord r;
        for (int k = 0; k < 10; ++k) ASSERT_TRUE(stream.next(r));
        EXPECT_EQ(r.line, 11);
    }
    // A value made impossible after the scan: the stream names its line when it gets there.
    lines[6999].replace(lines[6999].find(','), 1, ",999");
    write_file(path, joined(lines));
    MetStream stream(shape);
    MetRecord r;
    try {
        while (stream.next(r)) {
        }
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("met.csv:7000: air temperature"), std::string::npos)
            << e.what();
    }
    EXPECT_LT(r.line, 7000);  // no record from the bad line on
}

}  // namespace
}  // namespace quarn
