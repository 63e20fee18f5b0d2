// Standard-stream console for the physics warning.
#include "model/physics/physics_console.h"

#include <cstdio>

namespace quarn {
namespace {

class StandardPhysicsConsole final : public PhysicsConsole {
public:
    void warn_and_pause(const char* message) override {
        // Console lines are free-form output and start with one blank.
        std::fputc(' ', stdout);
        std::fputs(message, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        // Wait for Enter; end of input or a read error ends the wait as well.
        int c;
        do {
            c = std::fgetc(stdin);
        } while (c != '\n' && c != EOF);
    }
};

}  // namespace

PhysicsConsole& standard_physics_console() {
    static StandardPhysicsConsole console;
    return console;
}

}  // namespace quarn
