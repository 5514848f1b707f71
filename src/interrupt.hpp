// Stopping a long computation. A caller (the Python binding) installs a check for its thread
// while it waits; long loops report the work they have done, and about every million units
// of it the check runs, and may throw to end the computation.
#pragma once

#include <cstddef>

namespace nr::interrupt {

using Check = void (*)();
inline thread_local Check check = nullptr;
inline thread_local std::size_t work_since_check = 0;

// Called after `work` units of work (terms evaluated, tree nodes stepped back).
inline void checkpoint(std::size_t work) {
    if (check == nullptr) {
        return;
    }
    work_since_check += work;
    if (work_since_check >= (std::size_t{1} << 20)) {
        work_since_check = 0;
        check();
    }
}

}  // namespace nr::interrupt
