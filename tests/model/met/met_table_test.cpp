// The meteorology CSV reader: both vocabularies, the time stamps, and every bad input named
// with its file and line.
#include "model/met/met_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/support/input_error.h"
#include "tests/model/model_test_support.h"

namespace quarn {
namespace {

using test::ScratchFolder;
using test::write_file;

// The order of these nine names must match the fields that community_row writes.
// SpecHumidity.kg_kg is a name the reader does not use, so it also serves to test the list of
// ignored columns.
constexpr const char* community_header =
    "Time,AirTemp,ShortWave,LongWave,SpecHumidity.kg_kg,RelHum,WindSpeed,Rain,SurfPressure.Pa\n";

// Air temperature and relative humidity are passed as text, not numbers, so that a test can put in
// an empty field, NA or a malformed number. The other fields are fixed and valid, which leaves the
// stamp and these two as the only possible causes of an error.
std::string community_row(const std::string& stamp, const std::string& air = "-9.5",
                          const std::string& rel_hum = "41.7") {
    return stamp + "," + air + ",0,169.37,0.0008," + rel_hum + ",8.97,0.012,98739.3\n";
}

// The text goes through a real file, always named met.csv in the caller's folder, because the
// expected messages contain that name. The file stays there after the read, and the bad-input test
// scans it again.
MetTable read_text(const ScratchFolder& folder, const std::string& text,
                   MetReadOptions options = {}) {
    const std::string path = folder.file("met.csv");
    write_file(path, text);
    return read_met_table(path, options);
}

// Without options a stamp that has no offset is read as UTC, so first_time is exactly midnight.
TEST(MetTable, ReadsTheMultiLayerModelsNamesAndListsTheOthers) {
    ScratchFolder folder;
    const MetTable t =
        read_text(folder, std::string(community_header) + community_row("2015-01-01 00:00:00") +
                              community_row("2015-01-01 01:00:00", "-9.6") +
                              community_row("2015-01-01 02:00:00", "-9.7"));
    EXPECT_EQ(t.records(), 3);
    EXPECT_EQ(t.step, 3600);
    EXPECT_EQ(t.first_time, days_from_civil(2015, 1, 1) * 86400);
    EXPECT_EQ(t.lines, (std::vector<long>{2, 3, 4}));
    EXPECT_DOUBLE_EQ(t.at(MetVariable::air_temp, 1), -9.6);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::longwave, 2), 169.37);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::rel_hum, 0), 41.7);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::rain, 0), 0.012);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::pressure, 0), 98739.3);
    EXPECT_FALSE(t.has(MetVariable::snow));
    EXPECT_EQ(t.ignored_columns, std::vector<std::string>{"SpecHumidity.kg_kg"});
}

// Units follow the column name: rain given per second becomes a daily amount, 1e-7 * 86400 =
// 0.00864 m/day, while snowfall is already per day and stays as it is.
TEST(MetTable, ReadsTheEnsembleNamesWithTheirUnits) {
    ScratchFolder folder;
    const MetTable t =
        read_text(folder,
                  "datetime,Shortwave_Radiation_Downwelling_wattPerMeterSquared,"
                  "Longwave_Radiation_Downwelling_wattPerMeterSquared,Air_Temperature_celsius,"
                  "Relative_Humidity_percent,Ten_Meter_Elevation_Wind_Speed_meterPerSecond,"
                  "Precipitation_meterPerSecond,Snowfall_meterPerDay,"
                  "Surface_Level_Barometric_Pressure_pascal,Dewpoint_Temperature_celsius,site\n"
                  "2015-06-01T12:00:00Z,800,320,21.5,55,3.2,1e-7,0,99000,12.1,ME\n"
                  "2015-06-01T13:00:00Z,810,321,22.0,54,3.4,0,0.001,99010,12.0,ME\n");
    EXPECT_EQ(t.step, 3600);
    EXPECT_EQ(t.first_time, days_from_civil(2015, 6, 1) * 86400 + 12 * 3600);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::shortwave, 1), 810);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::rain, 0), 1e-7 * 86400);  // m/s to m/day
    EXPECT_DOUBLE_EQ(t.at(MetVariable::snow, 1), 0.001);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::dew_point, 0), 12.1);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::pressure, 1), 99010);
    // The values of this column are text; an ignored column must not be parsed as numbers, or the
    // whole file would be refused.
    EXPECT_EQ(t.ignored_columns, std::vector<std::string>{"site"});
}

// The option is only a default for stamps that carry no offset. At -360 minutes a bare 00:00 is
// 06:00 UTC, but 00:00+01:00 is 23:00 UTC of the day before, whatever the option says.
TEST(MetTable, StampsWithoutAnOffsetTakeTheFilesOffsetAndExplicitOffsetsWin) {
    ScratchFolder folder;
    MetReadOptions cst;
    cst.utc_offset_minutes = -360;
    const MetTable naive =
        read_text(folder,
                  std::string(community_header) + community_row("2015-01-01 00:00") +
                      community_row("2015-01-01 01:00"),
                  cst);
    EXPECT_EQ(naive.first_time, days_from_civil(2015, 1, 1) * 86400 + 6 * 3600);
    const MetTable explicit_offset =
        read_text(folder,
                  std::string(community_header) + community_row("2015-01-01T00:00+01:00") +
                      community_row("2015-01-01T01:00+01:00"),
                  cst);
    EXPECT_EQ(explicit_offset.first_time, days_from_civil(2015, 1, 1) * 86400 - 3600);
    // Formatting with the same offset leads back to the local time that was read.
    EXPECT_EQ(iso_time_text(naive.first_time, -360), "2015-01-01T00:00:00-06:00");
}

TEST(MetTable, ASpreadsheetsByteOrderMarkAndZeroFractionsOfASecond) {
    ScratchFolder folder;
    // The three mark bytes come right before "Time"; if they were kept as part of that name, the
    // time column would not be found.
    const MetTable t = read_text(folder, "\xEF\xBB\xBF" + std::string(community_header) +
                                             community_row("2015-01-01 00:00:00.000") +
                                             community_row("2015-01-01 01:00:00.0"));
    EXPECT_EQ(t.records(), 2);
    EXPECT_EQ(t.step, 3600);
    std::int64_t s = 0;
    // Times are whole seconds, so a fraction other than zero is refused, as is a point with no
    // digits after it. An offset without its colon is accepted.
    EXPECT_FALSE(parse_iso_time("2015-01-01 00:00:00.5", 0, s));
    EXPECT_FALSE(parse_iso_time("2015-01-01 00:00:00.", 0, s));
    EXPECT_TRUE(parse_iso_time("2015-01-01T00:00:00+0100", 0, s));
    EXPECT_EQ(s, days_from_civil(2015, 1, 1) * 86400 - 3600);
}

// Neither LongWave nor RelHum is in the header, and the reader accepts the file because Cloud and
// DewPoint take their places. Stamps that are dates alone, one day apart, give a step of 86400 s.
TEST(MetTable, CloudCoverAndDewPointMayStandForLongWaveAndHumidity) {
    ScratchFolder folder;
    const MetTable t = read_text(folder,
                                 "Date,ShortWave,Cloud,AirTemp,DewPoint,WindSpeed\n"
                                 "2015-01-01,100,0.4,-3,-6,2\n"
                                 "2015-01-02,110,0.5,-2,-5,3\n");
    EXPECT_EQ(t.step, 86400);
    EXPECT_FALSE(t.has(MetVariable::longwave));
    EXPECT_DOUBLE_EQ(t.at(MetVariable::cloud_cover, 1), 0.5);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::dew_point, 0), -6);
}

// One faulty file and the message it must cause.
struct BadCase {
    const char* name;
    std::string text;
    // Searched for inside the whole message, so the scratch folder's path in front of met.csv does
    // not matter.
    std::string expected;  // a part of the message: file:line and what
};

// Every case goes through both the table reader and the scan, which must report the same fault
// with the same text.
TEST(MetTable, BadInputIsNamedWithItsLine) {
    const std::string h = community_header;
    // A gap is counted in missing records: from 01:00 to 04:00 is three steps of 1 h, so two are
    // missing. The line named is that of the stamp after the gap. Cases with a header alone show
    // faults found before any record is read, and the "unit" case is a temperature in kelvin,
    // which the range from -90 to 60 catches.
    const BadCase cases[] = {
        {"gap",
         h + community_row("2015-01-01 00:00") + community_row("2015-01-01 01:00") +
             community_row("2015-01-01 04:00"),
         "met.csv:4: time 2015-01-01T04:00:00+00:00: a gap of 2 missing records after "
         "2015-01-01T01:00:00+00:00 on line 3"},
        {"gap of one",
         h + community_row("2015-01-01 00:00") + community_row("2015-01-01 01:00") +
             community_row("2015-01-01 02:00") + community_row("2015-01-01 04:00"),
         "met.csv:5: time 2015-01-01T04:00:00+00:00: a gap of 1 missing record after "
         "2015-01-01T02:00:00+00:00 on line 4"},
        {"repeat",
         h + community_row("2015-01-01 00:00") + community_row("2015-01-01 01:00") +
             community_row("2015-01-01 01:00"),
         "met.csv:4: time \"2015-01-01 01:00\": the stamp repeats the one before"},
        {"unordered",
         h + community_row("2015-01-01 00:00") + community_row("2015-01-01 02:00") +
             community_row("2015-01-01 01:00"),
         "met.csv:4: time \"2015-01-01 01:00\": the stamp lies before the one before"},
        {"off the step",
         h + community_row("2015-01-01 00:00") + community_row("2015-01-01 01:00") +
             community_row("2015-01-01 02:00") + community_row("2015-01-01 02:30"),
         "met.csv:5: time 2015-01-01T02:30:00+00:00: 1800 s after the stamp before, not a "
         "multiple "
         "of the step of 3600 s"},
        {"missing value",
         h + community_row("2015-01-01 00:00") + community_row("2015-01-01 01:00", "NA"),
         "met.csv:3: air temperature: expected a value, found \"NA\""},
        {"empty value", h + community_row("2015-01-01 00:00", ""),
         "met.csv:2: air temperature: expected a value, found an empty field"},
        {"impossible value",
         h + community_row("2015-01-01 00:00") + community_row("2015-01-01 01:00", "-9", "130"),
         "met.csv:3: relative humidity: expected a value from 0 to 100, found \"130\""},
        {"unit",
         "Time,AirTemp,ShortWave,LongWave,RelHum,WindSpeed\n"
         "2015-01-01 00:00,263.15,0,169,41,8\n",
         "met.csv:2: air temperature: expected a value from -90 to 60, found \"263.15\""},
        {"not a number", h + community_row("2015-01-01 00:00", "-9.5x"),
         "met.csv:2: air temperature: expected a number"},
        {"impossible date", h + community_row("2015-02-30 00:00"),
         "met.csv:2: time: expected a date-time such as 2015-01-01 00:00:00, found "
         "\"2015-02-30 00:00\""},
        {"no time column", "When,AirTemp,ShortWave,LongWave,RelHum,WindSpeed\n",
         "met.csv:1: time column: expected one of time, Time, Date, datetime"},
        {"no wind", "Time,AirTemp,ShortWave,LongWave,RelHum\n2015-01-01,1,2,300,50\n",
         "met.csv:1: column of the wind speed: expected a column WindSpeed"},
        {"two pressures",
         "Time,AirTemp,ShortWave,LongWave,RelHum,WindSpeed,Pressure,"
         "SurfPressure.Pa\n",
         "met.csv:1: the header names the air pressure twice"},
    };
    ScratchFolder folder;
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The table is not needed; the call is made for its error and for the met.csv it
            // leaves behind.
            read_text(folder, c.text);
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        // The scan before a streamed run finds the same fault.
        try {
            // Reads the file that read_text has just written for this case, so it has to come
            // after that call.
            scan_met_file(folder.file("met.csv"));
            ADD_FAILURE() << "no error from the scan";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// Filling has to be asked for; with default options the same faults are errors. The first two
// stamps are 3 h apart, yet the step must come out as 1 h, or no gap would be seen at all.
TEST(MetTable, ShortGapsAndMissingValuesAreFilledLinearlyAndReported) {
    ScratchFolder folder;
    MetReadOptions fill;
    // The limit is on consecutive records: the two missing at 01:00 and 02:00 are just within it.
    fill.fill_max_records = 2;
    const MetTable t = read_text(
        folder,
        std::string(community_header) + community_row("2015-01-01 00:00", "-9") +
            community_row("2015-01-01 03:00", "-6") + community_row("2015-01-01 04:00", "") +
            community_row("2015-01-01 05:00", "-4"),
        fill);
    ASSERT_EQ(t.records(), 6);
    EXPECT_EQ(t.lines, (std::vector<long>{2, 0, 0, 3, 4, 5}));
    // From -9 at 00:00 to -6 at 03:00 the line rises 1 degree a record, giving -8 and -7. The
    // empty 04:00 value lies midway between -6 and -4, so -5.
    EXPECT_DOUBLE_EQ(t.at(MetVariable::air_temp, 1), -8);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::air_temp, 2), -7);
    EXPECT_DOUBLE_EQ(t.at(MetVariable::air_temp, 4), -5);
    ASSERT_EQ(t.fills.size(), 2u);
    EXPECT_EQ(t.fills[0].after_line, 2);
    EXPECT_EQ(t.fills[0].records, 2);
    EXPECT_EQ(t.fills[0].what, "time stamps");
    EXPECT_EQ(t.fills[1].after_line, 3);
    EXPECT_EQ(t.fills[1].what, "air temperature");
    // Index 1 has no line of its own, so the text names it by its record number, counted from 1.
    EXPECT_EQ(t.place(1), folder.file("met.csv") + ", record 2 (filled)");

    // Longer than allowed, or at the file's end: still errors.
    const std::string long_gap = std::string(community_header) + community_row("2015-01-01 00:00") +
                                 community_row("2015-01-01 01:00") +
                                 community_row("2015-01-01 05:00");
    // From 01:00 to 05:00 three records are missing, one more than the limit of 2.
    EXPECT_THROW(read_text(folder, long_gap, fill), InputError);
    // One missing value is within the limit, but no later value follows to interpolate towards, so
    // it stays an error.
    const std::string open_end = std::string(community_header) + community_row("2015-01-01 00:00") +
                                 community_row("2015-01-01 01:00", "NA");
    try {
        read_text(folder, open_end, fill);
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("met.csv:3: air temperature: missing at the end"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace quarn
