// The model program 1qn: runs the lake model in the working folder.
#include <csignal>
#include <cstdio>
#include <exception>

#include "model/console.h"
#include "model/driver.h"

int main() {
    // A closed console (the front end that started us has gone) must not end the run.
    std::signal(SIGPIPE, SIG_IGN);
    quarn::StandardConsole console;
    try {
        const int status = quarn::run_model(console);
        console.flush();
        return status;
    } catch (const std::exception& e) {
        console.flush();
        std::fprintf(stderr, " %s\n", e.what());
        return 2;
    }
}
