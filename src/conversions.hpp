// How the binding takes list arguments: a std::vector<double> parameter accepts any iterable
// of numbers. A C-contiguous one-dimensional buffer of native float64 (a NumPy float64 array,
// array.array("d"), a memoryview of either) is copied straight into the vector, the same
// elements in the same order and so the same doubles; anything else is converted element by
// element, as pybind11 converts a list.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstring>
#include <vector>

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

}  // namespace pybind11::detail
