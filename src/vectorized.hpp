// Array forms of the core functions, for pynumerra.vectorized. Each broadcasts its arguments
// by NumPy's rules and calls the very same core function once per element (py::vectorize), so
// every element is bit-identical to the scalar call. Contiguous float64 input is read in
// place; other input is converted once, as NumPy casting does.
//
// NumPy is imported on the first call only, so the scalar module works without it.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace numerra_python {

namespace py = pybind11;

// m of compound_discrete: any integer (or bool) array whose values fit the signed 32-bit
// range, as the scalar int conversion allows; a float array or an out-of-range value is
// refused rather than truncated.
inline py::array_t<std::int32_t> compounding_counts(const py::handle& m, const char* function) {
    const auto refuse = [function] {
        throw py::type_error(std::string(function) +
                             "(): m must hold integers within the signed 32-bit range");
    };
    py::array counts = py::array::ensure(m);
    if (!counts) {
        refuse();
    }
    const char kind = counts.dtype().kind();
    if (kind != 'i' && kind != 'u' && kind != 'b') {
        refuse();
    }
    if (counts.size() > 0) {
        // Compared as Python integers, which hold any int64 or uint64 value exactly.
        const py::int_ lowest(counts.attr("min")());
        const py::int_ highest(counts.attr("max")());
        if (lowest < py::int_(std::numeric_limits<std::int32_t>::min()) ||
            highest > py::int_(std::numeric_limits<std::int32_t>::max())) {
            refuse();
        }
    }
    return counts.attr("astype")("int32");
}

// A NumPy array may be unaligned (a buffer received over a socket, a view at an odd offset),
// and reading a double through such a pointer is undefined: those arrays are copied once,
// aligned. Aligned arrays are read in place.
template <class T>
using aligned_array =
    py::array_t<T, py::array::forcecast | py::detail::npy_api::NPY_ARRAY_ALIGNED_>;

// py::vectorize(function) with every argument taken as an aligned array.
template <class Result, class... Params>
auto elementwise(Result (*function)(Params...)) {
    return [vectorized = py::vectorize(function)](const aligned_array<Params>&... args) mutable {
        return vectorized(py::array_t<Params>(args)...);
    };
}

// Registers array forms with the keywords, defaults and docstrings of the scalar tables.
class VectorizedModule {
public:
    explicit VectorizedModule(py::module_ module) : module_(std::move(module)) {}

    template <class Result, class... Params, class... Extra>
    void def(const char* name, Result (*function)(Params...), const char* doc,
             const Extra&... extra) {
        if constexpr (std::is_same_v<Result, std::pair<double, double>>) {
            def_pair(name, function, doc, extra...);
        } else if constexpr (std::is_same_v<void(Params...), void(double, double, int, double)>) {
            def_with_count(name, function, doc, extra...);
        } else if constexpr ((std::is_same_v<Params, double> && ...)) {
            module_.def(name, elementwise(function), doc, extra...);
        }
        // A function that takes a list has no element-wise form.
    }

private:
    // The up and the down payoffs as two float64 arrays.
    template <class... Extra>
    void def_pair(const char* name, std::pair<double, double> (*function)(double, double, double),
                  const char* doc, const Extra&... extra) {
        auto up = py::vectorize([function](double a, double b, double c) {
            return function(a, b, c).first;
        });
        auto down = py::vectorize([function](double a, double b, double c) {
            return function(a, b, c).second;
        });
        module_.def(
            name,
            [up, down](const aligned_array<double>& a, const aligned_array<double>& b,
                       const aligned_array<double>& c) mutable {
                const py::array_t<double> x(a), y(b), z(c);
                return py::make_tuple(up(x, y, z), down(x, y, z));
            },
            doc, extra...);
    }

    template <class... Extra>
    void def_with_count(const char* name, double (*function)(double, double, int, double),
                        const char* doc, const Extra&... extra) {
        auto vectorized = py::vectorize(function);
        module_.def(
            name,
            [vectorized, name](const aligned_array<double>& p0, const aligned_array<double>& r,
                               const py::object& m, const aligned_array<double>& years) mutable {
                const py::array_t<double> a(p0), b(r), d(years);
                return vectorized(a, b, compounding_counts(m, name), d);
            },
            doc, extra...);
    }

    py::module_ module_;
};

}  // namespace numerra_python
