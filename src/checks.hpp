// The core's one way of refusing an argument, shared by the families' sources.
#pragma once

#include <stdexcept>

namespace nr {

// Throws std::invalid_argument(message) where an argument is rejected (a NaN never is).
inline void reject_if(bool rejected, const char* message) {
    if (rejected) {
        throw std::invalid_argument(message);
    }
}

}  // namespace nr
