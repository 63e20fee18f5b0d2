// How the lake physics reports a warning: through an interface its caller provides, so the
// physics itself never writes to a console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

class PhysicsWarnings {
public:
    virtual ~PhysicsWarnings() = default;
    // `message` says what happened; `pause_prompt` is the prompt a console shows while it
    // waits for the user to go on (the model program shows only the prompt). Both are used
    // only during the call. The step goes on when warn returns.
    virtual void warn(std::string_view message, std::string_view pause_prompt) = 0;
};

// Drops every warning.
class IgnoreWarnings final : public PhysicsWarnings {
public:
    void warn(std::string_view, std::string_view) override {}
};

// Keeps the message of every warning, in order.
class CollectedWarnings final : public PhysicsWarnings {
public:
    void warn(std::string_view message, std::string_view) override {
        messages.emplace_back(message);
    }
    std::vector<std::string> messages;
};

}  // namespace quarn
