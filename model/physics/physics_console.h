// The one way the lake physics talks to the user: a warning followed by a pause.
#pragma once

namespace quarn {

// Implemented by the driver. The physics owns no console and keeps no pointer past a call.
struct PhysicsConsole {
    virtual ~PhysicsConsole() = default;
    // Show `message` as one console line and wait until the user presses Enter; must return
    // at once when standard input is closed or at its end, so a run never hangs.
    virtual void warn_and_pause(const char* message) = 0;
};

// Console on the standard streams: writes " " + message to stdout, then reads one line
// from stdin (returns at end of input). Used when the driver passes no console of its own.
PhysicsConsole& standard_physics_console();

}  // namespace quarn
