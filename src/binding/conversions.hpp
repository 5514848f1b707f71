// How the binding takes arguments that are not plain numbers:
// - a list (std::vector<double>) accepts any iterable of numbers. A C-contiguous
//   one-dimensional buffer of native float64 (a NumPy float64 array, array.array("d"), a
//   memoryview of either) is copied straight into the vector, the same elements in the same
//   order and so the same doubles; anything else is converted element by element, as
//   pybind11 converts a list;
// - dates (std::vector<std::int64_t>, day numbers since 1970-01-01: the only integer list of
//   the module) accept an iterable of datetime.date objects (a datetime or a pandas Timestamp
//   counts by its calendar date, whatever its time zone) or a NumPy datetime64 array;
// - the payment timing (nr::cashflows::When) accepts 0 or "end", 1 or "begin".
#pragma once

#include <datetime.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "nr/cashflows.hpp"

namespace pybind11::detail {

template <>
struct type_caster<std::vector<double>> : list_caster<std::vector<double>, double> {
    // Iterable, not Sequence: generators, sets and NumPy arrays are accepted too.
    static constexpr auto name = io_name("collections.abc.Iterable", "list") + const_name("[") +
                                 make_caster<double>::name + const_name("]");

    bool load(handle src, bool convert) {
        switch (load_float64_buffer(src)) {
            case Buffer::copied:
                return true;
            case Buffer::scalar:  // a 0-d array has no elements to iterate over
                return false;
            case Buffer::other:
                break;
        }
        return list_caster::load(src, convert);
    }

private:
    enum class Buffer { copied, scalar, other };

    Buffer load_float64_buffer(handle src) {
        if (!PyObject_CheckBuffer(src.ptr())) {
            return Buffer::other;
        }
        Py_buffer view;
        if (PyObject_GetBuffer(src.ptr(), &view, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) != 0) {
            PyErr_Clear();
            return Buffer::other;
        }
        const char* format = view.format != nullptr ? view.format : "B";
        const bool float64 = view.ndim == 1 && view.itemsize == sizeof(double) &&
                             (std::strcmp(format, "d") == 0 || std::strcmp(format, "=d") == 0 ||
                              std::strcmp(format, "@d") == 0 ||
                              (PY_LITTLE_ENDIAN && std::strcmp(format, "<d") == 0));
        if (float64) {
            // memcpy, not a double* read: the buffer need not be aligned.
            value.resize(static_cast<std::size_t>(view.shape[0]));
            std::memcpy(value.data(), view.buf, value.size() * sizeof(double));
        }
        const bool scalar = view.ndim == 0;
        PyBuffer_Release(&view);
        return float64 ? Buffer::copied : scalar ? Buffer::scalar : Buffer::other;
    }
};

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, in whole-number
// arithmetic: years counted from March, so that the leap day ends a year.
inline std::int64_t days_since_epoch(int year, int month, int day) {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t year_of_era = y - era * 400;
    const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

template <>
struct type_caster<std::vector<std::int64_t>> {
    PYBIND11_TYPE_CASTER(std::vector<std::int64_t>,
                         io_name("collections.abc.Iterable[datetime.date] | "
                                 "numpy.typing.NDArray[numpy.datetime64]",
                                 "list[int]"));

    bool load(handle src, bool) {
        if (PyDateTimeAPI == nullptr) {
            PyDateTime_IMPORT;
            if (PyDateTimeAPI == nullptr) {
                throw error_already_set();
            }
        }
        if (hasattr(src, "dtype") && hasattr(src, "__len__")) {
            return load_datetime64(src);
        }
        if (PyUnicode_Check(src.ptr()) || PyBytes_Check(src.ptr()) || !hasattr(src, "__iter__")) {
            return false;
        }
        value.clear();
        for (handle item : reinterpret_borrow<iterable>(src)) {
            if (!PyDate_Check(item.ptr())) {
                return false;
            }
            value.push_back(days_since_epoch(PyDateTime_GET_YEAR(item.ptr()),
                                             PyDateTime_GET_MONTH(item.ptr()),
                                             PyDateTime_GET_DAY(item.ptr())));
        }
        return true;
    }

    static handle cast(const std::vector<std::int64_t>& days, return_value_policy, handle) {
        list result;
        for (std::int64_t day : days) {
            result.append(day);
        }
        return result.release();
    }

private:
    // A datetime64 array of any unit, taken by its calendar day (NumPy rounds down).
    bool load_datetime64(handle src) {
        object dtype = src.attr("dtype");
        if (!hasattr(dtype, "kind") || dtype.attr("kind").cast<std::string>() != "M") {
            return false;
        }
        object numpy = module_::import("numpy");
        object days = numpy.attr("asarray")(src).attr("astype")("datetime64[D]");
        if (days.attr("ndim").cast<int>() != 1) {
            return false;
        }
        object numbers = days.attr("astype")("int64").attr("tolist")();
        value.clear();
        for (handle item : reinterpret_borrow<list>(numbers)) {
            const auto day = item.cast<std::int64_t>();
            if (day == std::numeric_limits<std::int64_t>::min()) {
                throw value_error("dates must not hold NaT");
            }
            value.push_back(day);
        }
        return true;
    }
};

// 0 or "end", 1 or "begin"; any other integer or string is a ValueError, a float or any other
// type a TypeError, as for an integer count.
template <>
struct type_caster<nr::cashflows::When> {
    PYBIND11_TYPE_CASTER(nr::cashflows::When, const_name("typing.Literal[0, 1, 'end', 'begin']"));

    bool load(handle src, bool) {
        using nr::cashflows::When;
        if (PyUnicode_Check(src.ptr())) {
            const std::string text = src.cast<std::string>();
            if (text != "end" && text != "begin") {
                refuse();
            }
            value = text == "end" ? When::end : When::begin;
            return true;
        }
        if (PyLong_Check(src.ptr())) {  // int and bool, without a call of __index__
            return load_integer(src);
        }
        if (PyFloat_Check(src.ptr()) || !PyIndex_Check(src.ptr())) {
            return false;
        }
        object number = reinterpret_steal<object>(PyNumber_Index(src.ptr()));
        if (!number) {
            PyErr_Clear();  // an __index__ that fails is not an integer: a TypeError
            return false;
        }
        return load_integer(number);
    }

    static handle cast(nr::cashflows::When when, return_value_policy, handle) {
        return int_(static_cast<int>(when)).release();
    }

private:
    [[noreturn]] static void refuse() {
        throw value_error("when must be 0 or 'end', 1 or 'begin'");
    }

    bool load_integer(handle integer) {
        int overflow = 0;
        const long number = PyLong_AsLongAndOverflow(integer.ptr(), &overflow);
        if (overflow != 0 || (number != 0 && number != 1)) {
            refuse();
        }
        value = number == 0 ? nr::cashflows::When::end : nr::cashflows::When::begin;
        return true;
    }
};

}  // namespace pybind11::detail
