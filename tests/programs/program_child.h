// Runs a program of the run folder as a child process with chosen standard streams: pipes to
// talk to it, closed descriptors, or the null device. For the program tests that need more
// than a finished run (a run killed mid-way, two runs at once, a pause answered later).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::test {

enum class Stream {
    pipe,    // the test reads (output) or writes (input) it
    null,    // the null device
    closed,  // the descriptor is not open when the program starts
};

struct ChildStreams {
    Stream input = Stream::null;
    Stream output = Stream::pipe;  // standard output; standard error goes to the same place
    Stream error = Stream::pipe;   // Stream::pipe here means: with the output
};

// A started program. Ends it with SIGKILL when the object ends while it still runs.
class Child {
public:
    // Starts `program` with `args` in `folder`.
    Child(const std::string& program, const std::string& folder, ChildStreams streams,
          std::vector<std::string> args = {}) {
        int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1};
        if (streams.input == Stream::pipe && ::pipe2(in_pipe, O_CLOEXEC) != 0) fail("pipe");
        if ((streams.output == Stream::pipe || streams.error == Stream::pipe) &&
            ::pipe2(out_pipe, O_CLOEXEC) != 0) {
            fail("pipe");
        }
        pid_ = ::fork();
        if (pid_ < 0) fail("fork");
        if (pid_ == 0) {
            if (::chdir(folder.c_str()) != 0) ::_exit(127);
            const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            place(streams.input, STDIN_FILENO, in_pipe[0], null_fd);
            place(streams.output, STDOUT_FILENO, out_pipe[1], null_fd);
            place(streams.error, STDERR_FILENO, out_pipe[1], null_fd);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        if (in_pipe[0] >= 0) ::close(in_pipe[0]);
        if (out_pipe[1] >= 0) ::close(out_pipe[1]);
        in_ = in_pipe[1];
        out_ = out_pipe[0];
        if (in_ >= 0) ::signal(SIGPIPE, SIG_IGN);
    }
    ~Child() {
        close_input();
        if (out_ >= 0) ::close(out_);
        if (pid_ > 0 && status_ == not_ended) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // What the program wrote until `marker` appeared, its output ended, or the hang guard of
    // a minute passed (then the text so far; the caller's expectation fails on it).
    std::string read_until(std::string_view marker) {
        while (output_.find(marker) == std::string::npos && read_more()) {
        }
        return output_;
    }
    // Everything the program writes, to the end of its output.
    std::string read_all() {
        while (read_more()) {
        }
        return output_;
    }
    // One piece of output (at least one byte unless the output ended).
    std::string read_some() {
        read_more();
        return output_;
    }
    void write_input(std::string_view text) {
        if (in_ >= 0 && ::write(in_, text.data(), text.size()) < 0) fail("write");
    }
    void close_input() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    void kill(int signal) { ::kill(pid_, signal); }
    // True while the program has not ended.
    bool running() {
        if (status_ != not_ended) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
        status_ = decode(status);
        return false;
    }
    // Waits for the end: the exit status, or minus the number of the signal that ended it.
    int wait() {
        if (status_ != not_ended) return status_;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = decode(status);
        return status_;
    }

private:
    static constexpr int not_ended = 1 << 20;
    static constexpr int hang_guard_ms = 60000;

    [[noreturn]] static void fail(const char* what) { throw std::runtime_error(what); }

    // In the child: puts the wanted stream on descriptor `fd`.
    static void place(Stream stream, int fd, int pipe_end, int null_fd) {
        if (stream == Stream::closed) {
            ::close(fd);
        } else {
            ::dup2(stream == Stream::pipe ? pipe_end : null_fd, fd);
        }
    }
    static int decode(int status) {
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return -WTERMSIG(status);
        return -1000;
    }
    bool read_more() {
        if (out_ < 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, hang_guard_ms) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int status_ = not_ended;
    std::string output_;
};

}  // namespace quarn::test
