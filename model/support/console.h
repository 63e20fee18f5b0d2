// The model program's console: progress lines, messages and pauses that wait for Enter.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/physics/physics_warnings.h"
#include "model/support/warning_texts.h"

namespace quarn {

// Everything the model says to the user goes through this interface, so the library never
// touches stdout itself and tests can record what was said. A console also takes the
// warnings of the lake physics: it shows the warning's pause prompt and waits, as for any
// pause.
class Console : public PhysicsWarnings {
public:
    // One console line, written as given (the caller adds any leading blank).
    virtual void write_line(std::string_view text) = 0;
    // Shows the prompt as one line and waits until the user presses Enter; returns at once when
    // standard input is closed or at its end, so a run without a console never hangs.
    virtual void pause(std::string_view prompt) = 0;
    void warn(PhysicsWarning kind) override { pause(warning_pause_prompt(kind)); }
};

// Reads one line from `in` and drops it; returns at the end of the line or of the input.
// Returns false when the input was already at its end (or unreadable).
bool wait_for_enter(std::FILE* in);

// The real console: standard output, buffered, and standard input for the pauses.
// Write errors are dropped (the program that started us may have gone: SIGPIPE must be
// ignored by main), so a run goes on without anyone listening.
class StandardConsole final : public Console {
public:
    StandardConsole();
    ~StandardConsole() override;
    StandardConsole(const StandardConsole&) = delete;
    StandardConsole& operator=(const StandardConsole&) = delete;

    void write_line(std::string_view text) override;
    void pause(std::string_view prompt) override;
    // Hands the buffered lines to standard output.
    void flush();

private:
    std::string buffer_;
    bool output_broken_ = false;
};

// A console that keeps every line, a pause's prompt as a line of its own, and answers every
// pause at once: a run in a library call.
class CollectingConsole final : public Console {
public:
    void write_line(std::string_view text) override { lines.emplace_back(text); }
    void pause(std::string_view prompt) override { lines.emplace_back(prompt); }

    std::vector<std::string> lines;
};

// A console that keeps every line and answers every pause at once; for tests and for
// programs that must not wait.
class RecordingConsole final : public Console {
public:
    void write_line(std::string_view text) override;
    void pause(std::string_view prompt) override;

    std::string text;  // all lines, each ended by '\n'; a pause shows as "[pause] prompt"
    int pause_count = 0;
};

}  // namespace quarn
