// Lake step (placeholder until the physics lands: returns the previous state).
#include "model/physics/lake_step.h"

namespace quarn {

LakeStepResult lake_step(StepWorkspace& workspace, const LakeParameters& /*params*/,
                         double snowfall_rate, double solar_in, double /*surface_heat_flux*/,
                         double water_friction_velocity, const LakeState& previous) {
    workspace.snowfall_rate = snowfall_rate;
    workspace.solar_in = solar_in;
    workspace.water_friction_velocity = water_friction_velocity;
    workspace.previous = previous;
    workspace.next = previous;
    LakeStepResult r;
    r.next = previous;
    return r;
}

}  // namespace quarn
