// The benches' clock: seconds since a moment of the steady clock.
#pragma once

#include <chrono>

namespace quarn::bench {

inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace quarn::bench
