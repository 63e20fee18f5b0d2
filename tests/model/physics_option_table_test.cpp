// The table of physics options: names, values by text and number, and the reader of a
// name -> value map with its messages.
#include "model/formats/physics_option_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "model/support/input_error.h"

namespace quarn {
namespace {

// Holds the option table, the PhysicsOptions record, access by name, the entry reader and the YAML
// writer to one another. The table drives the loops: each row's name is used to fetch a value from
// the record, which is compared with the row's default or with a value that went through text.
// Rejected input is checked by exception type and by a piece of the message. The last test closes
// the circle by writing options as YAML, splitting the text into entries and reading them back.
TEST(PhysicsOptionTable, DefaultsOfTheTableAreThoseOfTheRecordAndEverySwitchIsOff) {
    const PhysicsOptions d;
    // Pins the table's size, so adding or removing an option means updating this count.
    ASSERT_EQ(physics_option_table().size(), 7u);
    for (const PhysicsOptionInfo& info : physics_option_table()) {
        EXPECT_EQ(get_physics_option(d, info.name), info.default_value) << info.name;
        EXPECT_GE(info.default_value, info.lowest) << info.name;
        EXPECT_LE(info.default_value, info.highest) << info.name;
        // A row's switch_name must itself be the name of a row in the table.
        EXPECT_NE(find_physics_option(info.switch_name), nullptr) << info.name;
        if (info.kind == PhysicsOptionKind::switch_value) {
            EXPECT_EQ(info.default_value, 0) << info.name;
        }
    }
    EXPECT_FALSE(any_physics_option_on(d));
    // The loop only shows that table and record agree; these literals also catch both being
    // changed together.
    EXPECT_EQ(d.thermocline_diffusion_a, 6.5e-8);
    EXPECT_EQ(d.thermocline_diffusion_alpha, 0.43);
    EXPECT_EQ(d.thermocline_diffusion_kz_min, 1.4e-7);
    EXPECT_EQ(d.thermocline_diffusion_kz_max, 1e-4);
    EXPECT_EQ(d.stable_zeta_max, 1.0);
}

TEST(PhysicsOptionTable, ValuesSetByNameReachTheirFields) {
    PhysicsOptions o;
    set_physics_option(o, "thermocline_diffusion", 1);
    set_physics_option(o, "thermocline_diffusion_a", 7e-8);
    set_physics_option(o, "stable_zeta_max", 0.25);
    EXPECT_TRUE(o.thermocline_diffusion);
    EXPECT_EQ(o.thermocline_diffusion_a, 7e-8);
    EXPECT_EQ(o.stable_zeta_max, 0.25);
    // Setting the other options must leave this switch at its default.
    EXPECT_FALSE(o.stable_surface_layer);
    EXPECT_TRUE(any_physics_option_on(o));
    // Each message is searched for as a substring, so the infinity case leaves open how the found
    // value is printed.
    struct Bad {
        const char* name;
        double value;
        const char* message;
    } bad[] = {
        {"thermocline_diffusion", 0.5, "thermocline_diffusion: expected on or off (1 or 0)"},
        {"thermocline_diffusion_alpha", -0.1,
         "thermocline_diffusion_alpha: expected a number "
         "from 0 to 2, found -0.1"},
        {"stable_zeta_max", std::numeric_limits<double>::infinity(), "stable_zeta_max: expected"},
        {"zeta", 1, "unknown physics option \"zeta\""},
    };
    for (const Bad& b : bad) {
        try {
            set_physics_option(o, b.name, b.value);
            // Reached only if nothing was thrown; it records a failure without throwing, so the
            // loop goes on to the next case.
            ADD_FAILURE() << b.name;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

TEST(PhysicsOptionTable, ReaderOfANameValueMapNamesTheSourceAndLine) {
    const PhysicsOptions o = read_physics_options({{"thermocline_diffusion", "on", 3},
                                                   {"thermocline_diffusion_a", "6e-8", 4},
                                                   {"stable_surface_layer", "off", 5},
                                                   {"stable_zeta_max", "2", 6}},
                                                  "lake.yaml");
    EXPECT_TRUE(o.thermocline_diffusion);
    EXPECT_EQ(o.thermocline_diffusion_a, 6e-8);
    EXPECT_FALSE(o.stable_surface_layer);
    EXPECT_EQ(o.stable_zeta_max, 2);
    // An empty map is valid input and leaves the switch off.
    EXPECT_EQ(read_physics_options({}, "lake.yaml").thermocline_diffusion, false);

    struct Case {
        std::vector<PhysicsOptionEntry> entries;
        const char* message;
    } cases[] = {
        {{{"stable_surface_layer", "sometimes", 7}},
         "lake.yaml:7: stable_surface_layer: expected on or off, found \"sometimes\""},
        {{{"thermocline_diffusion_a", "6.5e-8 m2/s", 8}},
         "lake.yaml:8: thermocline_diffusion_a: expected a number from 1e-10 to 0.0001 m2/s, "
         "found \"6.5e-8 m2/s\""},
        {{{"thermocline_diffusion_a", "1", 9}}, "lake.yaml:9: thermocline_diffusion_a: expected"},
        {{{"kz_max", "1e-5", 2}}, "lake.yaml:2: physics: expected one of thermocline_diffusion"},
        {{{"stable_zeta_max", "1", 2}, {"stable_zeta_max", "2", 3}},
         "lake.yaml:3: stable_zeta_max: expected each physics option once, found it twice"},
        {{{"thermocline_diffusion_kz_max", "1e-6", 4}, {"thermocline_diffusion_kz_min", "1e-5", 5}},
         "lake.yaml:5: thermocline_diffusion_kz_min: expected no more than "
         "thermocline_diffusion_kz_max (1e-06), found 1e-05"},
    };
    for (const Case& c : cases) {
        try {
            read_physics_options(c.entries, "lake.yaml");
            ADD_FAILURE() << c.message;
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(PhysicsOptionTable, YamlTextReadsBackToTheSameOptions) {
    PhysicsOptions o;
    o.thermocline_diffusion = true;
    o.thermocline_diffusion_a = 1.0 / 3 * 1e-7;  // needs 17 digits
    o.stable_zeta_max = 0.7;
    const std::string text = physics_options_yaml(o);
    // rfind from position 0 can match only at the start, making this a prefix test; the parsing
    // below relies on that header.
    ASSERT_EQ(text.rfind("physics:\n", 0), 0u);
    std::vector<PhysicsOptionEntry> entries;
    std::size_t at = text.find('\n') + 1;
    long line = 2;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // Skips the two-character indent and leaves out the newline: "  stable_zeta_max: 0.7"
        // becomes "stable_zeta_max: 0.7", split next at the colon and space. Each row has to end
        // in a newline for the loop to advance.
        const std::string row = text.substr(at + 2, end - at - 2);
        const std::size_t colon = row.find(": ");
        entries.push_back({row.substr(0, colon), row.substr(colon + 2), line++});
        at = end + 1;
    }
    // The writer must emit options still at their defaults too; an omitted one would read back
    // equal and go unnoticed below.
    ASSERT_EQ(entries.size(), physics_option_table().size());
    const PhysicsOptions back = read_physics_options(entries, "physics.yaml");
    for (const PhysicsOptionInfo& info : physics_option_table())
        EXPECT_EQ(get_physics_option(back, info.name), get_physics_option(o, info.name))
            << info.name;
}

}  // namespace
}  // namespace quarn
