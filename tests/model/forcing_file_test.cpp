// Forcing records of both types: humidity, radiation, albedo rules and the initial state.
#include "model/formats/forcing_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "model/physics/moist_air.h"
#include "model/support/input_error.h"
#include "model_test_support.h"

namespace quarn {
namespace {

using test::ScratchFolder;

// Writes short forcing texts to scratch files, reads them back and compares the records and lake
// states with worked numbers or the physics functions. A test builds Opened from a forcing type
// and a text, may then alter its params, and calls read_first_forcing_record for the first record
// and the starting state. Later records go through read_next_forcing_record, which takes the
// surface temperature and updates the same record in place. The albedos 0.07 and 0.6 set here
// reappear as plain numbers in the expectations.
LakeParameters forcing_params(int type, const std::string& file) {
    LakeParameters p;
    p.forcing_type = type;
    p.forcing_file_name = file;
    p.latitude = 59.42;
    p.time_step = 1800;
    p.first_julian_day = 1;
    p.lake_depth = 21;
    p.sediment_edge_depth = 5;
    p.water_albedo = 0.07;
    p.ice_albedo = 0.6;
    return p;
}

// Keeps the folder, the parameters and the reader of one test together. Members are destroyed in
// reverse order, so the reader goes before the folder that holds its file.
struct Opened {
    ScratchFolder folder;
    LakeParameters params;
    std::unique_ptr<ForcingFile> file;

    Opened(int type, const std::string& content) {
        const std::string path = folder.file("forcing.txt");
        test::write_file(path, content);
        params = forcing_params(type, path);
        file = std::make_unique<ForcingFile>(path, type);
    }
};

TEST(TypeBRecord, MeasuredRadiationHumidityAndAlbedo) {
    struct Case {
        const char* line;
        double global, net, albedo;
        bool over_ice;
    };
    // Columns: step, global and net radiation, air, wet-bulb and surface temperature in C, wind.
    // In the last row the long-wave part is 200 - 300 * (1 - 0.6) = 80; with the water albedo it
    // would be 200 - 300 * 0.93 = -79, so a wrong albedo shows at once.
    const Case cases[] = {
        // Negative global radiation becomes 0 before the long-wave flux is formed.
        {"1 -3 -50 5 3 4 2", 0, -50, 0.07, false},
        // A surface of exactly 0 C is water: es over water, water albedo.
        {"1 300 200 5 3 0 2", 300, 200, 0.07, false},
        {"1 300 200 -5 -6 -0.1 2", 300, 200, 0.6, true},
    };
    for (const Case& c : cases) {
        Opened o(forcing_type_b, std::string(c.line) + "\r\n");
        const FirstForcing f = read_first_forcing_record(*o.file, o.params);
        const ForcingRecord& r = f.record;
        EXPECT_EQ(r.global_radiation, c.global) << c.line;
        EXPECT_EQ(r.net_radiation, c.net) << c.line;
        EXPECT_EQ(r.record_net_longwave, c.net - c.global * (1 - c.albedo)) << c.line;
        EXPECT_EQ(r.air_pressure, 100000);
        // The second argument selects the saturation curve: 0 for the water rows, a tiny positive
        // value for the row below freezing. Using the same physics functions is what allows an
        // exact comparison.
        const double es = sat_vapour_pressure(r.wet_bulb_temp, c.over_ice ? 1e-9 : 0);
        const double e = wet_bulb_vapour_pressure(r.air_temp, r.wet_bulb_temp, es, 100000);
        EXPECT_EQ(r.air_humidity, specific_humidity(e, 100000)) << c.line;
    }
}

// With no difference between air and wet bulb the vapour pressure must be the saturation value
// itself, so the expected humidity leaves out wet_bulb_vapour_pressure.
TEST(TypeBRecord, EqualAirAndWetBulbGiveSaturation) {
    Opened o(forcing_type_b, "1 0 0 12.5 12.5 10 3\r\n");
    const ForcingRecord r = read_first_forcing_record(*o.file, o.params).record;
    EXPECT_EQ(r.air_humidity, specific_humidity(sat_vapour_pressure(12.5 + 273.15, 0), 100000));
}

TEST(TypeARecord, DewPointOfZeroGives611Pascal) {
    // At 0 C the exponent is 17.62 * 0 / 243.12 = 0 and exp gives 1, which leaves 611 alone.
    EXPECT_EQ(humidity_from_dew_point(0, 100000), specific_humidity(611, 100000));
    // Single-precision constants of the Magnus form.
    EXPECT_EQ(humidity_from_dew_point(10, 100000),
              specific_humidity(611 * std::exp(17.6200008392334 * 10 / (10 + 243.1199951171875)),
                                100000));
}

TEST(TypeARecord, FirstRecordUsesWaterAlbedoLaterOnesFollowTheModelledSurface) {
    // Six-hour records on midsummer day 172: record 1 is at 06:00, record 2 at noon.
    Opened o(forcing_type_a, "1 2 -5 -8 3\r\n2 2 -5 -8 3\r\n3 2 -5 -8 3\r\n");
    // Type A carries cloud cover instead of radiation, so the global radiation depends on the time
    // of the record. The new step must be in place before the first read.
    o.params.time_step = 21600;
    o.params.first_julian_day = 172;
    const FirstForcing first = read_first_forcing_record(*o.file, o.params);
    // Guards the albedo check: without sun the term global * (1 - albedo) vanishes and either
    // albedo would pass.
    ASSERT_GT(first.record.global_radiation, 50.0);
    EXPECT_EQ(first.record.record_net_longwave,
              first.record.net_radiation - first.record.global_radiation * (1 - 0.07));

    ForcingRecord r = first.record;
    // 272.0 K is below freezing, so this record takes the ice albedo 0.6; the later call with
    // exactly 273.15 K counts as water and returns to 0.07.
    read_next_forcing_record(*o.file, o.params, 272.0, r);
    ASSERT_GT(r.global_radiation, 50.0);
    EXPECT_EQ(r.record_net_longwave, r.net_radiation - r.global_radiation * (1 - 0.6));
    EXPECT_EQ(r.step_number, 2);
    EXPECT_EQ(r.cloud_cover, 2.0f);
    EXPECT_EQ(r.dew_point, -8);
    EXPECT_EQ(r.air_temp, -5 + 273.15);

    read_next_forcing_record(*o.file, o.params, 273.15, r);
    EXPECT_EQ(r.record_net_longwave, r.net_radiation - r.global_radiation * (1 - 0.07));
    EXPECT_EQ(o.file->radiation_clock().call_count, 3.0f);
}

TEST(InitialState, LakeMixedFromTheFirstRecord) {
    struct Case {
        int type;
        const char* line;
        double temperature;  // K
    };
    const Case cases[] = {
        {forcing_type_a, "1 5 4.5 1 3", 4.5 + 273.15},          // air temperature
        {forcing_type_b, "1 0 -20 9 7 6.25 3", 6.25 + 273.15},  // measured surface temperature
    };
    for (const Case& c : cases) {
        Opened o(c.type, std::string(c.line) + "\r\n");
        const LakeState s = read_first_forcing_record(*o.file, o.params).state;
        EXPECT_EQ(s.mixed_layer_temp, c.temperature);
        EXPECT_EQ(s.bottom_temp, c.temperature);
        // A mixed layer as deep as the lake makes 1 - depth / lake depth zero, so the mean equals
        // the mixed-layer temperature whatever the shape factor.
        EXPECT_EQ(s.mean_water_temp, c.temperature);
        EXPECT_EQ(s.shape_factor, 0.5);
        EXPECT_EQ(s.mixed_layer_depth, 21);
        EXPECT_EQ(s.ice_thickness, 0);
        EXPECT_EQ(s.ice_surface_temp, 273.15);
        EXPECT_EQ(s.sediment_layer_depth, 5);
        EXPECT_EQ(s.sediment_layer_temp, 278.13);
    }
}

TEST(InitialState, FromTheParameterFile) {
    Opened o(forcing_type_a, "1 5 4.5 1 3\r\n");
    o.params.initial_state_switch = 1;
    o.params.initial_ml_temp = 276.15;
    o.params.initial_bottom_temp = 277.15;
    o.params.initial_shape_factor = 0.6;
    o.params.initial_ml_depth = 6;
    o.params.initial_ice_thickness = 0.3;
    o.params.initial_ice_temp = 270.15;
    o.params.time_step = 21600;  // record 1 at 06:00 on midsummer day: the sun is up
    o.params.first_julian_day = 172;
    const FirstForcing f = read_first_forcing_record(*o.file, o.params);
    const LakeState& s = f.state;
    EXPECT_EQ(s.mixed_layer_temp, 276.15);
    EXPECT_EQ(s.bottom_temp, 277.15);
    EXPECT_EQ(s.ice_thickness, 0.3);
    EXPECT_EQ(s.ice_surface_temp, 270.15);
    // The bottom is 1 K warmer, so the mean lies above the mixed-layer temperature: 276.15 + 0.6 *
    // 15 / 21 is about 276.579.
    EXPECT_EQ(s.mean_water_temp, 276.15 - 0.6 * (1 - 6.0 / 21) * (276.15 - 277.15));
    // With ice at the start the first record takes the ice albedo.
    ASSERT_GT(f.record.global_radiation, 50.0);
    EXPECT_EQ(f.record.record_net_longwave,
              f.record.net_radiation - f.record.global_radiation * (1 - 0.6));
}

TEST(ForcingFile, SlashKeepsTheValuesOfThePreviousRecord) {
    Opened o(forcing_type_b, "1 100 50 5 3 4 2\r\n2 120 /\r\n");
    ForcingRecord r = read_first_forcing_record(*o.file, o.params).record;
    read_next_forcing_record(*o.file, o.params, 277, r);
    EXPECT_EQ(r.global_radiation, 120);
    EXPECT_EQ(r.net_radiation, 50);
    // The kept value is still converted just once: 5 C gives 278.15 K. Taking the stored kelvin
    // value for Celsius would give 551.3.
    EXPECT_EQ(r.air_temp, 5 + 273.15);
    EXPECT_EQ(r.wind_speed, 2);
}

TEST(ForcingFile, ReadingErrors) {
    using namespace std::string_literals;
    struct Case {
        std::string content;
        int records_before;  // good records before the failing read
        const char* message;
    };
    const Case cases[] = {
        {"step glob net\r\n1 0 0 1 1 1 1\r\n", 0,
         "forcing.txt:1: step number: expected a whole number, found \"step\""},
        {"", 0, "forcing.txt:1: record 1: expected a forcing record, found the end of the file"},
        {"1 0 0 1 1 1 1\r\n\r\n", 1,
         "forcing.txt:3: record 2: expected a forcing record, found the end of the file"},
        {"1 0 0 1 1 1 1\r\n2 0 0 1 1\r\n", 1,
         "forcing.txt:2: surface temperature: expected a number, found the end of the file"},
        // Step numbers are 32-bit whole numbers: one beyond is a bad record, not a wrap.
        {"2147483648 0 0 1 1 1 1\r\n", 0,
         "forcing.txt:1: step number: expected a whole number within 32 bits, found "
         "\"2147483648\""},
        {"1 0 0 1 1 1 1\r\n-2147483649 0 0 1 1 1 1\r\n", 1,
         "forcing.txt:2: step number: expected a whole number within 32 bits, found "
         "\"-2147483649\""},
        {"99999999999999999999 0 0 1 1 1 1\r\n", 0,
         "forcing.txt:1: step number: expected a whole number within 32 bits"},
        // Binary garbage is shown escaped and never cut at a NUL.
        {"\x7f"
         "ELF\x02\x01\x01\0\xff 0 0 1 1 1 1\r\n"s,
         0,
         "forcing.txt:1: step number: expected a whole number, found "
         "\"\\x7FELF\\x02\\x01\\x01\\x00\\xFF\""},
    };
    for (const Case& c : cases) {
        Opened o(forcing_type_b, c.content);
        try {
            ForcingRecord r;
            if (c.records_before == 0) {
                read_first_forcing_record(*o.file, o.params);
            } else {
                r = read_first_forcing_record(*o.file, o.params).record;
                read_next_forcing_record(*o.file, o.params, 277, r);
            }
            ADD_FAILURE() << "no error for " << c.content;
        } catch (const InputError& e) {
            const std::string m = e.what();
            // Searched for as a part of the message, because the scratch folder's path stands in
            // front of the file name.
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

TEST(ForcingFile, TheEdgesOfThe32BitStepNumberAreRead) {
    Opened o(forcing_type_b, "2147483647 0 0 1 1 1 1\r\n-2147483648 0 0 1 1 1 1\r\n");
    ForcingRecord r = read_first_forcing_record(*o.file, o.params).record;
    EXPECT_EQ(r.step_number, 2147483647);
    read_next_forcing_record(*o.file, o.params, 277, r);
    // Written as a subtraction because the literal 2147483648 does not fit an int. The fall from
    // the highest to the lowest number also shows that step numbers need not rise.
    EXPECT_EQ(r.step_number, -2147483647 - 1);
}

TEST(ForcingFile, MissingFileNamesTheFile) {
    ScratchFolder folder;
    const std::string path = folder.file("nowhere.txt");
    RecordingConsole console;
    try {
        open_forcing_file(forcing_params(forcing_type_b, path), console);
        ADD_FAILURE() << "opened a missing file";
    } catch (const InputError& e) {
        EXPECT_EQ(e.where.file, path);
    }
    // A file that cannot be opened must not leave the user waiting at a prompt.
    EXPECT_EQ(console.pause_count, 0);
}

TEST(ForcingFile, PausePromptShowsTheFileName) {
    Opened o(forcing_type_b, "1 0 0 1 1 1 1\r\n");
    o.params.pause_switch = true;
    RecordingConsole console;
    open_forcing_file(o.params, console);
    EXPECT_EQ(console.text,
              "\n Meteorological data file name\n\n\n " + o.params.forcing_file_name +
                  "\n\n\n PRESS ANY KEY\n\n\n[pause] PAUSE 0 (press Enter to go on)\n");
    EXPECT_EQ(console.pause_count, 1);
}

}  // namespace
}  // namespace quarn
