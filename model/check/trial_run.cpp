// The trial run of the checker over the model's own time loop.
#include "model/check/trial_run.h"

#include "model/physics/physics_warnings.h"
#include "model/run/forcing_source.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"
#include "model/support/console.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// Takes the steps and keeps nothing.
class NoResults final : public ResultSink {
public:
    void step(long long, const LakeState&, const StepFluxes&) override {}
};

}  // namespace

std::string trial_run_stop(const LakeParameters& params, const std::string& forcing_path) {
    LakeParameters quiet = params;
    quiet.pause_switch = false;  // the checker's own console shows no model prompt
    CollectingConsole console;
    NoResults results;
    IgnoreWarnings warnings;
    try {
        FileForcingSource forcing(quiet, console, forcing_path);
        run_lake(quiet, forcing, results, warnings);
    } catch (const RunStopped& stop) {
        if (stop.reason == RunStopped::Reason::non_finite) return stop.what();
    } catch (const InputError&) {
        // A file that cannot be opened or a bad record: reported by the record reading.
    }
    return "";
}

}  // namespace quarn
