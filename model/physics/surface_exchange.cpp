// Surface exchange (placeholder until the physics lands: no turbulent fluxes).
#include "model/physics/surface_exchange.h"

namespace quarn {

SurfaceFluxes surface_exchange(const LakeParameters&, double, double, double, double, double,
                               double) {
    return SurfaceFluxes{};
}

}  // namespace quarn
