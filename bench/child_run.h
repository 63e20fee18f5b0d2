// Wall time and peak memory of a program started as a child process, for the benchmarks that
// run the real programs of the run folder.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct ChildMeasurement {
    double seconds = 0;
    long peak_kib = 0;
    int status = -1;  // the exit status, -1 when a signal ended the program
};

// What a child gets besides the null device on standard input and output.
struct ChildSetup {
    std::string folder;         // the working folder; empty: this process's
    bool quiet_errors = false;  // standard error on the null device too
};

// Runs `program` with `args`; its wall time and peak resident memory.
inline ChildMeasurement measure_child(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const ChildSetup& setup) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ChildMeasurement m;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!setup.folder.empty() && chdir(setup.folder.c_str()) != 0) _exit(127);
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        if (setup.quiet_errors) dup2(null_fd, STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peak_kib = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

}  // namespace bench
