// The physics options by name: one table of names, kinds, defaults, ranges and units that
// lake.yaml, Python, the runs table and the calibration all read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/physics/physics_options.h"

namespace quarn {

enum class PhysicsOptionKind {
    switch_value,  // on or off (1 or 0 as a number)
    number,        // a coefficient
};

struct PhysicsOptionInfo {
    const char* name;  // as in lake.yaml, a runs table's header and a calibration
    PhysicsOptionKind kind;
    double default_value;  // 0 or 1 for a switch
    double lowest;         // the range a value must lie in, inclusive
    double highest;
    const char* unit;               // "" for none
    const char* description;        // one line for the guide and the docstrings
    const char* switch_name;        // the switch the option belongs to (its own name for a switch)
    bool PhysicsOptions::*flag;     // the field of a switch, else null
    double PhysicsOptions::*value;  // the field of a number, else null
};

// Every option, switches before their coefficients.
const std::vector<PhysicsOptionInfo>& physics_option_table();
// nullptr when there is no option of that name.
const PhysicsOptionInfo* find_physics_option(std::string_view name);
// The names joined by ", ", for messages.
std::string physics_option_names_text();

// The value of an option as a number (a switch 1 or 0). std::invalid_argument naming an
// unknown name.
double get_physics_option(const PhysicsOptions& options, std::string_view name);
// Sets an option from a number: a switch takes exactly 0 or 1, a coefficient a finite
// value within its range. std::invalid_argument naming the option and what it takes
// otherwise, and for an unknown name.
void set_physics_option(PhysicsOptions& options, std::string_view name, double value);
// The value a text stands for: "on", "off", "true", "false", "yes", "no", "1" or "0" for a
// switch, a whole decimal number for a coefficient. std::invalid_argument saying what the
// option takes when the text is neither (the range is set_physics_option's check).
double physics_option_value(const PhysicsOptionInfo& info, std::string_view text);
// The text of a value as a file shows it: "on"/"off" for a switch, the number with up to 17
// significant digits (the shortest that reads back) for a coefficient.
std::string physics_option_text(const PhysicsOptionInfo& info, double value);

// The checks across options: kz_min no larger than kz_max. std::invalid_argument saying
// what is wrong.
void check_physics_options(const PhysicsOptions& options);

// Whether any switch is on (a run then differs from the two-layer scheme).
bool any_physics_option_on(const PhysicsOptions& options);
// The options as the physics section of lake.yaml writes them: "physics:" and one
// "  name: value" line per option, in table order, LF line ends.
std::string physics_options_yaml(const PhysicsOptions& options);

// One option as a configuration gives it: its name, the value's text and the line it stands
// on (0 when none).
struct PhysicsOptionEntry {
    std::string name;
    std::string text;
    long line = 0;
};
// The options of a name -> value map (the physics section of lake.yaml, say), starting from
// the defaults; `source` names the file in messages. Throws InputError naming the file, the
// entry's line and the option for an unknown name, a name given twice, a value that is not
// a value of the option or out of its range, and kz_min above kz_max.
PhysicsOptions read_physics_options(const std::vector<PhysicsOptionEntry>& entries,
                                    const std::string& source);

}  // namespace quarn
