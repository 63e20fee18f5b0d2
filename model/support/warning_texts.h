// The texts of the lake physics' warnings, for consoles, logs and scripts.
#pragma once

#include <string>
#include <vector>

#include "model/physics/physics_warnings.h"

namespace quarn {

// What happened, as one sentence without a leading blank.
const char* warning_message(PhysicsWarning kind);
// The prompt the model program's console shows while it pauses at the warning, written as it
// stands (no leading blank), like the reader's prompts.
const char* warning_pause_prompt(PhysicsWarning kind);

// Keeps the message of every warning, in order.
class CollectedWarnings final : public PhysicsWarnings {
public:
    void warn(PhysicsWarning kind) override { messages.emplace_back(warning_message(kind)); }
    std::vector<std::string> messages;
};

}  // namespace quarn
