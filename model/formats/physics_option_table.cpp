// The table of physics options, and setting them by name.
#include "model/formats/physics_option_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "model/formats/number_syntax.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// Keeps the physics options in one static table whose rows hold a name, a range and a pointer to
// the PhysicsOptions member they stand for, so reading, setting and printing need no code per
// option. A configuration passes through read_physics_options: each name is looked up,
// physics_option_value turns its text into a number, and set_physics_option checks and stores that
// number. The rule that ties two options together is checked only after the last entry, by
// check_physics_options.
std::string number_text(double value) {
    char text[40];
    // Tries more digits until the text reads back as the same double: 0.1 stops at 6 digits as
    // "0.1", 1e-10 as "1e-10". Seventeen digits are enough for any finite double; a NaN equals
    // nothing, so it runs through every length and keeps the last text.
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

std::string range_text(const PhysicsOptionInfo& info) {
    std::string text =
        "a number from " + number_text(info.lowest) + " to " + number_text(info.highest);
    if (*info.unit != 0) text += std::string(" ") + info.unit;
    return text;
}

}  // namespace

const std::vector<PhysicsOptionInfo>& physics_option_table() {
    using K = PhysicsOptionKind;
    // A default-constructed set supplies the coefficients' defaults, so they are stated only in
    // PhysicsOptions. The table is static and copies them once, on the first call. The switch rows
    // give their default as a literal 0 instead. Each row sets exactly one of the two member
    // pointers, which is how the accessors tell a switch from a coefficient.
    const PhysicsOptions d;
    const char* td = "thermocline_diffusion";
    const char* ssl = "stable_surface_layer";
    static const std::vector<PhysicsOptionInfo> table = {
        {"thermocline_diffusion", K::switch_value, 0, 0, 1, "",
         "heat from the mixed layer into the thermocline by K_z = a (N^2)^-alpha", td,
         &PhysicsOptions::thermocline_diffusion, nullptr},
        {"thermocline_diffusion_a", K::number, d.thermocline_diffusion_a, 1e-10, 1e-4, "m2/s",
         "K_z at N^2 = 1 s^-2", td, nullptr, &PhysicsOptions::thermocline_diffusion_a},
        {"thermocline_diffusion_alpha", K::number, d.thermocline_diffusion_alpha, 0, 2, "",
         "exponent of N^2 in K_z", td, nullptr, &PhysicsOptions::thermocline_diffusion_alpha},
        {"thermocline_diffusion_kz_min", K::number, d.thermocline_diffusion_kz_min, 0, 1e-2, "m2/s",
         "lower bound of K_z", td, nullptr, &PhysicsOptions::thermocline_diffusion_kz_min},
        {"thermocline_diffusion_kz_max", K::number, d.thermocline_diffusion_kz_max, 0, 1e-2, "m2/s",
         "upper bound of K_z", td, nullptr, &PhysicsOptions::thermocline_diffusion_kz_max},
        {"stable_surface_layer", K::switch_value, 0, 0, 1, "",
         "turbulent surface exchange in stable air with z/L capped", ssl,
         &PhysicsOptions::stable_surface_layer, nullptr},
        {"stable_zeta_max", K::number, d.stable_zeta_max, 0, 10, "",
         "cap of the stability parameter z/L at the wind height", ssl, nullptr,
         &PhysicsOptions::stable_zeta_max},
    };
    return table;
}

// Names match exactly, case included. The returned pointer stays good for the rest of the program,
// since it points into the static table.
const PhysicsOptionInfo* find_physics_option(std::string_view name) {
    for (const PhysicsOptionInfo& info : physics_option_table())
        if (name == info.name) return &info;
    return nullptr;
}

std::string physics_option_names_text() {
    std::string text;
    for (const PhysicsOptionInfo& info : physics_option_table()) {
        if (!text.empty()) text += ", ";
        text += info.name;
    }
    return text;
}

namespace {

// For callers that cannot go on without the option: turns the null of find_physics_option into an
// exception that lists the known names.
const PhysicsOptionInfo& known_option(std::string_view name) {
    const PhysicsOptionInfo* info = find_physics_option(name);
    if (info == nullptr)
        throw std::invalid_argument("unknown physics option \"" + std::string(name) +
                                    "\" (known: " + physics_option_names_text() + ")");
    return *info;
}

}  // namespace

double get_physics_option(const PhysicsOptions& options, std::string_view name) {
    const PhysicsOptionInfo& info = known_option(name);
    if (info.flag != nullptr) return options.*info.flag ? 1 : 0;
    return options.*info.value;
}

void set_physics_option(PhysicsOptions& options, std::string_view name, double value) {
    const PhysicsOptionInfo& info = known_option(name);
    if (info.flag != nullptr) {
        // A NaN differs from both 0 and 1, so it is refused here too.
        if (value != 0 && value != 1)
            throw std::invalid_argument(std::string(info.name) + ": expected on or off (1 or 0), " +
                                        "found " + number_text(value));
        options.*info.flag = value == 1;
        return;
    }
    // The finite test is needed because a NaN compares false with both bounds and would pass. The
    // bounds themselves are accepted: thermocline_diffusion_alpha takes 2, while 2.5 is refused
    // with "expected a number from 0 to 2, found 2.5". The field is assigned only after the
    // checks, so a refused value leaves the options as they were.
    if (!std::isfinite(value) || value < info.lowest || value > info.highest)
        throw std::invalid_argument(std::string(info.name) + ": expected " + range_text(info) +
                                    ", found " + number_text(value));
    options.*info.value = value;
}

double physics_option_value(const PhysicsOptionInfo& info, std::string_view text) {
    if (info.kind == PhysicsOptionKind::switch_value) {
        // The comparison is by spelling, not by value: "1" is on, but "1.0" or "On" is refused.
        for (const char* on : {"on", "true", "yes", "1"})
            if (text == on) return 1;
        for (const char* off : {"off", "false", "no", "0"})
            if (text == off) return 0;
        throw std::invalid_argument(std::string(info.name) + ": expected on or off, found " +
                                    quoted_text(text));
    }
    double value = 0;
    if (parse_real64(text, value) != NumberParse::ok)
        throw std::invalid_argument(std::string(info.name) + ": expected " + range_text(info) +
                                    ", found " + quoted_text(text));
    return value;
}

std::string physics_option_text(const PhysicsOptionInfo& info, double value) {
    if (info.kind == PhysicsOptionKind::switch_value) return value != 0 ? "on" : "off";
    return number_text(value);
}

void check_physics_options(const PhysicsOptions& o) {
    // Each bound can lie in its own range and the pair still be wrong, such as a minimum of 1e-3
    // with a maximum of 1e-4. Equal bounds pass. set_physics_option does not make this check, so
    // code that sets options one by one has to call it afterwards.
    if (o.thermocline_diffusion_kz_min > o.thermocline_diffusion_kz_max)
        throw std::invalid_argument(
            "thermocline_diffusion_kz_min: expected no more than thermocline_diffusion_kz_max (" +
            number_text(o.thermocline_diffusion_kz_max) + "), found " +
            number_text(o.thermocline_diffusion_kz_min));
}

bool any_physics_option_on(const PhysicsOptions& o) {
    // Looks at switches alone; a coefficient moved from its default does not count while its
    // switch is off.
    for (const PhysicsOptionInfo& info : physics_option_table())
        if (info.flag != nullptr && o.*info.flag) return true;
    return false;
}

std::string physics_options_yaml(const PhysicsOptions& o) {
    std::string text = "physics:\n";
    for (const PhysicsOptionInfo& info : physics_option_table())
        text += std::string("  ") + info.name + ": " +
                physics_option_text(info, get_physics_option(o, info.name)) + "\n";
    return text;
}

PhysicsOptions read_physics_options(const std::vector<PhysicsOptionEntry>& entries,
                                    const std::string& source) {
    PhysicsOptions options;
    std::set<std::string> seen;
    long last_line = 0;
    for (const PhysicsOptionEntry& e : entries) {
        const InputPlace where{source, e.line};
        const PhysicsOptionInfo* info = find_physics_option(e.name);
        if (info == nullptr)
            throw InputError(where, "physics", "one of " + physics_option_names_text(),
                             quoted_text(e.name));
        // insert reports false in `second` when the name is already in the set, so a repeat is
        // refused even if it gives the same value.
        if (!seen.insert(e.name).second)
            throw InputError(where, e.name, "each physics option once", "it twice");
        // Both the conversion and the range check throw std::invalid_argument without knowing the
        // file, so the error is raised again here with the source, the line and the text as it was
        // given.
        try {
            set_physics_option(options, e.name, physics_option_value(*info, e.text));
        } catch (const std::invalid_argument& bad) {
            const std::string expected =
                info->kind == PhysicsOptionKind::switch_value ? "on or off" : range_text(*info);
            throw InputError(where, e.name, expected, quoted_text(e.text));
        }
        if (e.name == "thermocline_diffusion_kz_min" || e.name == "thermocline_diffusion_kz_max")
            last_line = e.line;
    }
    try {
        // Waits for the end of the loop because the bounds may come in either order, and one given
        // alone must be compared with the other's default.
        check_physics_options(options);
    } catch (const std::invalid_argument& bad) {
        throw InputError({source, last_line}, bad.what());
    }
    return options;
}

}  // namespace quarn
