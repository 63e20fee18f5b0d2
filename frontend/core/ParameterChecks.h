// Values of the parameter boxes that no lake can have, found before a run is started.
#pragma once

#include <QString>
#include <optional>

#include "frontend/core/ParameterFileText.h"

namespace quarn {

// A box holding a value the model cannot run with.
struct ImpossibleValue {
    ParLine line;      // the line of "par.inf" the box feeds
    QString box;       // the box's visible label
    QString found;     // its text as typed
    QString expected;  // what it must hold
};

// The first box, in the order of the file's lines, whose number is impossible: a measurement
// height (wind, temperature) or the fetch not above 0, an albedo outside 0..1; with the
// initial profile "Other" (the only case in which the model uses the initial state) also an
// initial temperature (bottom, mixed layer, ice) at or below absolute zero, or an initial ice
// thickness that is negative or not below the lake depth. Nothing when every value is
// possible. Initial mixed-layer and ice boxes whose text is no number are passed over (they
// are written as typed). Throws NumberTextError when a box that writepar converts does not
// convert (checkParameterBoxes has shown that message first).
std::optional<ImpossibleValue> first_impossible_value(const ParameterBoxes& boxes);

// "Fetch [m]: expected a value above 0 m, found "0"" and the like.
QString impossible_value_message(const ImpossibleValue& value);

}  // namespace quarn
