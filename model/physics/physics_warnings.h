// How the lake physics reports a warning: a kind, through an interface its caller provides.
// The physics knows no text and no console; the texts and what a console does with a warning
// (the model program pauses) belong to the caller (model/support/warning_texts.h,
// model/support/console.h).
#pragma once

namespace quarn {

// What the physics can warn of.
enum class PhysicsWarning {
    // The growth of the upper sediment layer meets a zero divisor; the layer is set to its
    // limit and the step goes on.
    sediment_zero_divisor,
};

class PhysicsWarnings {
public:
    virtual ~PhysicsWarnings() = default;
    // Told of one warning; the step goes on when warn returns.
    virtual void warn(PhysicsWarning kind) = 0;
};

// Drops every warning.
class IgnoreWarnings final : public PhysicsWarnings {
public:
    void warn(PhysicsWarning) override {}
};

}  // namespace quarn
