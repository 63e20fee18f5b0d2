// Standard-output console with dropped write errors, and the Enter-or-end-of-input pause.
#include "model/support/console.h"

#include <unistd.h>

#include <cerrno>

namespace quarn {
namespace {

// Gathers lines and hands them to standard output in blocks: at the limit, at a pause and on
// destruction. A failed write, unless merely interrupted, silences the output for good, yet pauses
// still read standard input. The recording console only appends to a string and never waits.
constexpr std::size_t console_buffer_limit = 1 << 16;

}  // namespace

bool wait_for_enter(std::FILE* in) {
    int c = std::fgetc(in);
    if (c == EOF) {
        std::clearerr(in);
        return false;
    }
    while (c != '\n' && c != EOF) c = std::fgetc(in);
    // Clears the sticky end-of-file mark, so that a later pause reads the stream afresh.
    std::clearerr(in);
    return true;
}

// The spare 256 bytes take the line that crosses the limit, since the flush comes after the
// append.
StandardConsole::StandardConsole() { buffer_.reserve(console_buffer_limit + 256); }

StandardConsole::~StandardConsole() { flush(); }

void StandardConsole::write_line(std::string_view text) {
    if (output_broken_) return;
    buffer_.append(text.data(), text.size());
    buffer_.push_back('\n');
    if (buffer_.size() >= console_buffer_limit) flush();
}

void StandardConsole::pause(std::string_view prompt) {
    write_line(prompt);
    flush();
    wait_for_enter(stdin);
}

void StandardConsole::flush() {
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0 && !output_broken_) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            output_broken_ = true;  // nobody is listening any more: drop the rest
            break;
        }
        // A write may take only part: 60 of 100 bytes leaves 40 for the next round.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void RecordingConsole::write_line(std::string_view line) {
    text.append(line.data(), line.size());
    text.push_back('\n');
}

void RecordingConsole::pause(std::string_view prompt) {
    text += "[pause] ";
    text.append(prompt.data(), prompt.size());
    text.push_back('\n');
    ++pause_count;
}

}  // namespace quarn
