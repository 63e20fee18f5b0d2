// Values of the parameter boxes that no lake can have, found before a run is started.
#pragma once

#include <QString>
#include <optional>

#include "frontend/core/ParameterFileText.h"

namespace quarn {

// A box holding a value the model cannot run with.
struct ImpossibleValue {
    ParLine line;      // the line of "par.inf" the box feeds
    QString box;       // the box's visible label (the table's label of the line)
    QString found;     // its text as typed
    QString expected;  // what it must hold
};

// The first box, in the order of the file's lines, whose number lies outside the range the
// model's table gives its line (parameter_table()): a measurement height (wind, temperature)
// or the fetch, an albedo; with the initial profile "Other" (the only case in which the model
// uses the initial state) also an initial temperature (bottom, mixed layer, ice), and an
// initial ice thickness that is negative or not below the lake depth. The message says what
// the front end's words say for a value below the range (a height above 0 m), the table's
// for one above it (a height of at most 1000 m). Nothing when every value is possible.
// Initial mixed-layer and ice boxes whose text is no number are passed over (they are
// written as typed). Throws NumberTextError when a box that writepar converts does not
// convert (checkParameterBoxes has shown that message first).
std::optional<ImpossibleValue> first_impossible_value(const ParameterBoxes& boxes);

// "Fetch [m]: expected a value above 0 m, found "0"" and the like.
QString impossible_value_message(const ImpossibleValue& value);

}  // namespace quarn
