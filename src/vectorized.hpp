// Array forms of the core functions, for pynumerra.vectorized. Each broadcasts its arguments
// by NumPy's rules and calls the very same core function once per element (py::vectorize), so
// every element is bit-identical to the scalar call. Contiguous float64 input is read in
// place; other input is converted once, as NumPy casting does.
//
// The array form is derived from the signature, one parameter type at a time (ArrayParameter);
// a parameter type without a rule stops the build. Functions that take a list have no
// element-wise form and are left out on purpose.
//
// NumPy is imported on the first call only, so the scalar module works without it.
#pragma once

#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/typing.h>

#include <complex>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "nr/cashflows.hpp"

namespace numerra_python {

namespace py = pybind11;

// A NumPy array may be unaligned (a buffer received over a socket, a view at an odd offset),
// and reading a double through such a pointer is undefined: those arrays are copied once,
// aligned. Aligned arrays are read in place.
template <class T>
using aligned_array =
    py::array_t<T, py::array::forcecast | py::detail::npy_api::NPY_ARRAY_ALIGNED_>;

template <class>
inline constexpr bool always_false = false;

// How a parameter of a core function is taken in its array form: `Input` is what the
// binding accepts, `take` turns it into the array that py::vectorize reads, of `Element`s.
template <class T>
struct ArrayParameter {
    static_assert(always_false<T>, "no array form for a parameter of this type: add a rule");
};

template <>
struct ArrayParameter<double> {
    using Element = double;
    using Input = aligned_array<double>;
    static py::array_t<double> take(const Input& value, const char*, const char*) {
        return value;
    }
};

// An integer count: an array of integers (or bools) whose values all fit the signed 32-bit
// range, as the scalar conversion requires; a float array or an out-of-range value is
// refused, never truncated.
template <>
struct ArrayParameter<int> {
    using Element = std::int32_t;
    using Input = py::object;
    static py::array_t<std::int32_t> take(const Input& value, const char* function,
                                          const char* keyword) {
        const auto refuse = [&] {
            throw py::type_error(std::string(function) + "(): " + keyword +
                                 " must hold integers within the signed 32-bit range");
        };
        py::array counts = py::array::ensure(value);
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
};

// The payment timing: "end" or "begin", or an array of integers (or bools) that are all 0 or
// 1; other values are refused with the scalar's ValueError.
template <>
struct ArrayParameter<nr::cashflows::When> {
    using Element = std::int8_t;
    using Input = py::object;
    static py::array_t<std::int8_t> take(const Input& value, const char* function,
                                         const char* keyword) {
        if (py::isinstance<py::str>(value)) {
            py::array_t<std::int8_t> scalar{std::vector<py::ssize_t>{}};
            *scalar.mutable_data() = static_cast<std::int8_t>(value.cast<nr::cashflows::When>());
            return scalar;
        }
        py::array timings = py::array::ensure(value);
        const char kind = timings ? timings.dtype().kind() : 'O';
        if (kind != 'i' && kind != 'u' && kind != 'b') {
            throw py::type_error(std::string(function) + "(): " + keyword +
                                 " must be 0, 1, 'end', 'begin' or an array of 0 and 1");
        }
        if (timings.size() > 0 && (py::int_(timings.attr("min")()) < py::int_(0) ||
                                   py::int_(timings.attr("max")()) > py::int_(1))) {
            throw py::value_error("when must be 0 or 'end', 1 or 'begin'");
        }
        return timings.attr("astype")("int8");
    }
};

// A flag (call, american): True or False, or an array of bools; numbers are refused as the
// scalar conversion refuses them.
template <>
struct ArrayParameter<bool> {
    using Element = bool;
    using Input = py::object;
    static py::array_t<bool> take(const Input& value, const char* function, const char* keyword) {
        py::array flags = py::array::ensure(value);
        if (!flags || flags.dtype().kind() != 'b') {
            throw py::type_error(std::string(function) + "(): " + keyword +
                                 " must be a bool or an array of bools");
        }
        return flags;
    }
};

// How a result is stored per element and handed back. A pair is packed into one complex
// number, so that the core function runs once per element and py::vectorize makes one
// pass; the two parts are then returned as two float64 arrays.
template <class T>
struct ArrayResult {
    static T pack(T value) {
        return value;
    }
    static py::object unpack(py::object stored) {
        return stored;
    }
};

template <>
struct ArrayResult<std::pair<double, double>> {
    static std::complex<double> pack(const std::pair<double, double>& value) {
        return {value.first, value.second};
    }
    static py::typing::Tuple<py::object, py::object> unpack(const py::object& stored) {
        if (py::isinstance<py::array>(stored)) {
            return py::make_tuple(stored.attr("real").attr("copy")(),
                                  stored.attr("imag").attr("copy")());
        }
        return py::make_tuple(stored.attr("real"), stored.attr("imag"));
    }
};

template <class T>
inline constexpr bool is_list = false;
template <class T>
inline constexpr bool is_list<std::vector<T>> = true;

// The keyword names among the registration extras, in order.
template <class... Extra>
std::vector<const char*> keyword_names(const Extra&... extra) {
    std::vector<const char*> names;
    const auto add = [&names](const auto& item) {
        using Item = std::decay_t<decltype(item)>;
        if constexpr (std::is_base_of_v<py::arg, Item>) {
            names.push_back(item.name);
        }
    };
    (add(extra), ...);
    return names;
}

template <class Result, class... Params, std::size_t... Index>
auto elementwise(const char* name, Result (*function)(Params...), std::vector<const char*> keywords,
                 std::index_sequence<Index...>) {
    auto each = [function](typename ArrayParameter<std::decay_t<Params>>::Element... args) {
        return ArrayResult<Result>::pack(function(static_cast<std::decay_t<Params>>(args)...));
    };
    return [vectorized = py::vectorize(each), name, keywords = std::move(keywords)](
               const typename ArrayParameter<std::decay_t<Params>>::Input&... args) mutable {
        return ArrayResult<Result>::unpack(
            vectorized(ArrayParameter<std::decay_t<Params>>::take(args, name, keywords[Index])...));
    };
}

// Registers array forms with the keywords, defaults and docstrings of the scalar tables.
class VectorizedModule {
public:
    explicit VectorizedModule(py::module_ module) : module_(std::move(module)) {}

    template <class Result, class... Params, class... Extra>
    void def(const char* name, Result (*function)(Params...), const char* doc,
             const Extra&... extra) {
        if constexpr (!(is_list<std::decay_t<Params>> || ...)) {
            static_assert(sizeof...(Extra) >= sizeof...(Params), "name every parameter");
            module_.def(name,
                        elementwise(name, function, keyword_names(extra...),
                                    std::index_sequence_for<Params...>{}),
                        doc, extra...);
        }
    }

private:
    py::module_ module_;
};

}  // namespace numerra_python
