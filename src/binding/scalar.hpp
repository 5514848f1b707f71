// The scalar functions of a family: each core function registered as it is, except that a
// function of lists releases the interpreter lock while it runs on a long list (the search for
// a rate of return over millions of flows takes seconds), and a Ctrl-C stops it.
#pragma once

#include "parameters.hpp"  // first: it specialises conversions that pybind11 uses

#include <pybind11/pybind11.h>

#include <cstddef>
#include <utility>

#include "../roots.hpp"

namespace numerra_python {
namespace py = pybind11;

template <class T>
std::size_t list_size(const T& argument) {
    if constexpr (is_list<Param<T>>) {
        return argument.size();
    } else {
        return 0;
    }
}

// Runs the signal handlers (Ctrl-C raises KeyboardInterrupt) from inside a long search, which
// then ends with that exception.
inline void check_signals() {
    const py::gil_scoped_acquire lock;
    if (PyErr_CheckSignals() != 0) {
        throw py::error_already_set();
    }
}

// Lists at least this long are worth releasing the lock for.
inline constexpr std::size_t kLongList = 10000;

class ScalarModule {
public:
    explicit ScalarModule(py::module_ module) : module_(std::move(module)) {}

    template <class Result, class... Params, class... Extra>
    void def(const char* name, Result (*function)(Params...), const char* doc,
             const Extra&... extra) {
        if constexpr ((is_list<Param<Params>> || ...)) {
            module_.def(
                name,
                [function](Params... args) -> Result {
                    if ((list_size(args) + ...) < kLongList) {
                        return function(args...);
                    }
                    const py::gil_scoped_release unlocked;
                    const InterruptScope interruptible;
                    return function(args...);
                },
                doc, extra...);
        } else {
            module_.def(name, function, doc, extra...);
        }
    }

private:
    // Installs check_signals for the root searches of this thread while it lives.
    struct InterruptScope {
        InterruptScope() : previous(nr::roots::interrupt_check) {
            nr::roots::interrupt_check = &check_signals;
        }
        ~InterruptScope() {
            nr::roots::interrupt_check = previous;
        }
        InterruptScope(const InterruptScope&) = delete;
        InterruptScope& operator=(const InterruptScope&) = delete;
        nr::roots::InterruptCheck previous;
    };

    py::module_ module_;
};

}  // namespace numerra_python
