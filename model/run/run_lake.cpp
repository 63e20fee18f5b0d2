// The time loop of a run over the interfaces, and the check of a step's values.
#include "model/run/run_lake.h"

#include <cmath>
#include <cstddef>

#include "model/run/run_steps.h"

namespace quarn {
namespace {

// The values of a step that must be finite, in the order of run_steps' list, with their
// names for the message.
constexpr const char* checked_names[] = {
    "air humidity",
    "air temperature",
    "wind speed",
    "global radiation",
    "net long-wave radiation of the record",
    "momentum flux",
    "sensible heat flux",
    "latent heat flux",
    "net long-wave radiation",
    "water friction velocity",
    "surface temperature",
    "mixed layer temperature",
    "mean water temperature",
    "bottom temperature",
    "mixed layer depth",
    "shape factor",
    "ice thickness",
    "ice surface temperature",
    "snow thickness",
    "snow surface temperature",
    "sediment layer temperature",
    "sediment layer depth",
    "bottom heat flux",
    "long-wave emission of the new surface temperature",
};
// Stops the build if a name is added or removed without changing checked_count. It compares only
// the number: the order must be kept in step with the list in run_steps by hand, or a message
// names the wrong quantity.
static_assert(sizeof checked_names / sizeof checked_names[0] == run_detail::checked_count);

// Meant for values already known not to be finite; an ordinary number would be labelled an
// infinity too.
std::string value_text(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "+infinity" : "-infinity";
}

}  // namespace

namespace run_detail {

void stop_at_non_finite(const double (&values)[checked_count], long long index,
                        const RecordPlace& place) {
    // The last value is not tested: all_finite has already failed, so if the first 23 are finite
    // it must be the last. The earliest bad value wins, so a NaN momentum flux (place 5) is named
    // rather than the friction velocity derived from it (place 9).
    std::size_t bad = 0;
    while (bad + 1 < checked_count && std::isfinite(values[bad])) ++bad;
    const std::string name = checked_names[bad];
    const std::string found = value_text(values[bad]);
    // A line number is preferred for the place, and the record number is used only without one.
    // Index 4 reads "step 5" with 4 steps done, as the failing step never reached the sink.
    RunStopped stop({place.file, place.line, place.line > 0 ? 0 : place.record},
                    "step " + std::to_string(index + 1) + ": the " + name + " is " + found +
                        " with this forcing record; the run stops before this step",
                    index);
    stop.field = name;
    stop.found = found;
    throw stop;
}

void stop_at_impossible(const ImpossibleRecord& e, long long step_number, long long steps_done) {
    RunStopped stop(e.where,
                    "step " + std::to_string(step_number) + ": the " + e.field +
                        " of this forcing record is " + e.found + ", " + e.expected +
                        "; the run stops before this step",
                    steps_done);
    // The constructor used above sets non_finite, so the reason has to be replaced before the
    // throw.
    stop.reason = RunStopped::Reason::impossible_value;
    stop.field = e.field;
    stop.expected = e.expected;
    stop.found = e.found;
    throw stop;
}

}  // namespace run_detail

// Copying the cause keeps the reader's message and place unchanged.
RunStopped::RunStopped(const InputError& cause, long long steps, Reason why, bool first)
    : InputError(cause), steps_done(steps), reason(why), first_record(first) {}

RunStopped::RunStopped(InputPlace where, std::string message, long long steps)
    : InputError(std::move(where), std::move(message)),
      steps_done(steps),
      reason(Reason::non_finite),
      first_record(false) {}

RunOutcome run_lake(const LakeParameters& params, ForcingSource& forcing, ResultSink& sink,
                    PhysicsWarnings& warnings, StepObserver* observer) {
    // Default options select the plain two-layer physics; source and sink are deduced as the
    // interfaces, so their calls stay virtual.
    return run_steps(params, PhysicsOptions{}, forcing, sink, warnings, observer);
}

RunOutcome run_lake(const LakeParameters& params, const PhysicsOptions& options,
                    ForcingSource& forcing, ResultSink& sink, PhysicsWarnings& warnings,
                    StepObserver* observer) {
    return run_steps(params, options, forcing, sink, warnings, observer);
}

}  // namespace quarn
