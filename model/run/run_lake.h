// One run of a lake: parameters, a forcing source and a result sink, step by step, in memory.
#pragma once

#include <string>

#include "model/formats/lake_parameters.h"
#include "model/physics/physics_options.h"
#include "model/physics/physics_warnings.h"
#include "model/run/forcing_source.h"
#include "model/run/result_sink.h"
#include "model/support/input_error.h"

namespace quarn {

// Told after the lake step of every step (before the sink gets the step).
class StepObserver {
public:
    virtual ~StepObserver() = default;
    virtual void step_done(long long index) = 0;
};

struct RunOutcome {
    long long steps_done = 0;  // steps given to the sink
};

// A run that stopped before its last step. what() is the message: for a bad record that of
// the reader's InputError (file, line, field, text) as it was; for a non-finite value it
// names the step, the place of the record that drove the step and the quantity (also in
// `field`, its value in `found`); so does the message of a record holding a value outside
// its physical range (forcing_bounds.h: a temperature below absolute zero, a wind speed
// beyond 100 m/s), which stops the run before the step that record would drive.
class RunStopped : public InputError {
public:
    enum class Reason { bad_record, non_finite, impossible_value };
    RunStopped(const InputError& cause, long long steps_done, Reason reason, bool first_record);
    RunStopped(InputPlace where, std::string message, long long steps_done);

    long long steps_done;  // steps given to the sink before the stop
    Reason reason;
    bool first_record;  // the first record (the initial state) could not be read
};

// Runs params.step_count + 1 steps (none for a negative count; the first record is still
// read). Each step: surface exchange with the record and the current surface temperature,
// non-solar surface heat flux, lake step, observer, sink, next record. finish() of the sink
// is called when the run ends normally. Throws RunStopped when a record cannot be read or holds
// an impossible value, or a step gives a non-finite record value, flux or state (that step is
// not given to the sink); the steps given to the sink stay given and finish() is not called.
// Allocates nothing per step and keeps nothing global: lakes may run on threads side by side.
// Every call goes through the interfaces: run_lake takes no fast path of its own. A caller
// with a source and a sink of final classes calls run_steps (model/run/run_steps.h) with them for
// direct per-step calls; the steps are the same, bit for bit.
RunOutcome run_lake(const LakeParameters& params, ForcingSource& forcing, ResultSink& sink,
                    PhysicsWarnings& warnings, StepObserver* observer = nullptr);
// The same run with physics options added to the two-layer scheme; the surface exchange and
// the lake step read them. Every option off is the run above, bit for bit.
RunOutcome run_lake(const LakeParameters& params, const PhysicsOptions& options,
                    ForcingSource& forcing, ResultSink& sink, PhysicsWarnings& warnings,
                    StepObserver* observer = nullptr);

}  // namespace quarn
