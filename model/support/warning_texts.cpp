// The texts of the lake physics' warnings.
#include "model/support/warning_texts.h"

namespace quarn {

// Gives each kind of physics warning its fixed texts, a message and a pause prompt; a value that
// no case matches falls through to the general text after the switch.
const char* warning_message(PhysicsWarning kind) {
    switch (kind) {
        case PhysicsWarning::sediment_zero_divisor:
            return "bottom sediments: the growth of the upper layer meets a zero divisor; the "
                   "layer is set to its limit";
    }
    return "the lake physics warned";
}

const char* warning_pause_prompt(PhysicsWarning kind) {
    switch (kind) {
        case PhysicsWarning::sediment_zero_divisor:
            return "quarn_driver, bottom sediments: deviding by zero";
    }
    return "quarn_driver: warning";
}

}  // namespace quarn
