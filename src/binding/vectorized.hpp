// Array forms of the core functions, on NumPy ufuncs.
//
// Each all-scalar core function gets a real numpy.ufunc, pynumerra.ufuncs.<family>.<name>,
// whose inner loop calls the very same core function once per element, so every element is
// bit-identical to the scalar call. NumPy does the rest as for its own ufuncs: broadcasting,
// casting, out= and where=, the __array_ufunc__ protocol of pandas, xarray and dask, and
// np.errstate for IEEE overflow and invalid operations. The loops touch no Python object, so
// NumPy runs them without the interpreter lock.
//
// pynumerra.vectorized.<family>.<name> calls that ufunc with the scalar function's keywords and
// defaults, passes NumPy's ufunc keywords on, and turns rejected elements into the error
// `errstate` asks for (see RejectionLog). The loops, their element types and the wrapper are
// derived from the signature, one parameter type at a time (the rules of parameters.hpp); a
// parameter type without a rule stops the build. A function of lists gets a generalized ufunc over
// rows (the last axis).
//
// NumPy is imported on the first use of a ufunc only, so the scalar module works without it.
#pragma once

#include "parameters.hpp"  // first: it defines the NumPy API version

#include <numpy/ufuncobject.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace numerra_python {
namespace py = pybind11;
}  // namespace numerra_python

namespace numerra_python {

// NumPy's C API, imported on first use.
inline void require_numpy() {
    static bool imported = false;
    if (imported) {
        return;
    }
    if (_import_array() < 0 || _import_umath() < 0) {
        py::error_already_set cause;
        py::raise_from(cause, PyExc_ImportError,
                       "pynumerra's array functions need NumPy: pip install 'pynumerra[numpy]' (or, "
                       "in a clone of the repository, pip install '.[numpy]')");
        throw py::error_already_set();
    }
    imported = true;
}

// Rejected elements. The core rejects an argument by throwing std::invalid_argument; a loop
// catches it, writes NaN in that element's place and notes it here, in the calling thread
// (NumPy runs a loop in the thread that called the ufunc). While a pynumerra.vectorized
// function runs, it records the element with the lowest address in the output, which it
// turns into a position; a bare ufunc call reports the element as an invalid operation
// instead, as NumPy's own ufuncs report a domain error (np.errstate(invalid=...)).
struct RejectionLog {
    bool recording = false;
    std::size_t count = 0;
    std::uintptr_t lowest = 0;
    std::string message;
};

inline thread_local RejectionLog rejections;

// Notes a rejected element; true when it is to be reported as an invalid operation.
inline bool note_rejected(const char* slot, const char* message) {
    RejectionLog& log = rejections;
    if (!log.recording) {
        return true;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(slot);
    if (log.count == 0 || address < log.lowest) {
        log.lowest = address;
        log.message = message;
    }
    ++log.count;
    return false;
}

// Any other exception of the core (std::bad_alloc, for a tree too large for memory) must not
// cross NumPy's C frames: it becomes a Python error, set while the loop runs (NumPy checks
// for one after the loop), MemoryError for bad_alloc as in the scalar call.
inline void raise_failure(const std::exception& failure) {
    const PyGILState_STATE state = PyGILState_Ensure();
    if (PyErr_Occurred() == nullptr) {
        if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
            PyErr_NoMemory();
        } else {
            PyErr_SetString(PyExc_RuntimeError, failure.what());
        }
    }
    PyGILState_Release(state);
}

// The IEEE flags a loop leaves for np.errstate are those its results show, as NumPy's own
// ufuncs do: invalid for a NaN from arguments without NaN, overflow (or divide by zero, when
// that is what the core raised) for an infinity from finite arguments. Flags that the core
// raises on the way to an ordinary result (a division by a zero count it then handles, an
// underflow) are not reported.
class FloatingPointReport {
public:
    FloatingPointReport() {
        std::fegetexceptflag(&before_, FE_ALL_EXCEPT);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    ~FloatingPointReport() {
        const bool divided = std::fetestexcept(FE_DIVBYZERO) && !std::fetestexcept(FE_OVERFLOW);
        std::fesetexceptflag(&before_, FE_ALL_EXCEPT);
        if (invalid) {
            std::feraiseexcept(FE_INVALID);
        }
        if (infinite) {
            std::feraiseexcept(divided ? FE_DIVBYZERO : FE_OVERFLOW);
        }
    }
    FloatingPointReport(const FloatingPointReport&) = delete;
    FloatingPointReport& operator=(const FloatingPointReport&) = delete;

    bool invalid = false;
    bool infinite = false;

private:
    std::fexcept_t before_{};
};

// What a result or an argument is, for the report above. Counts, flags and timings are
// never NaN or infinite.
inline bool is_nan(double value) {
    return std::isnan(value);
}
inline bool is_nan(const std::pair<double, double>& value) {
    return std::isnan(value.first) || std::isnan(value.second);
}
inline bool is_nan(const std::vector<double>& row) {
    return std::any_of(row.begin(), row.end(), [](double value) { return std::isnan(value); });
}
template <class T>
bool is_nan(const T&) {
    return false;
}
inline bool is_finite(double value) {
    return std::isfinite(value);
}
inline bool is_finite(const std::pair<double, double>& value) {
    return std::isfinite(value.first) && std::isfinite(value.second);
}
inline bool is_finite(const std::vector<double>& row) {
    return std::all_of(row.begin(), row.end(), [](double value) { return std::isfinite(value); });
}
template <class T>
bool is_finite(const T&) {
    return true;
}

template <class T>
using Param = std::decay_t<T>;

template <class>
inline constexpr bool is_list = false;
template <class T>
inline constexpr bool is_list<std::vector<T>> = true;

template <class Result, class... Params>
struct Loop {
    using Function = Result (*)(Params...);
    static constexpr std::size_t nin = sizeof...(Params);
    static constexpr std::size_t nout = std::size(Output<Result>::types);

    Function function;
    std::vector<const char*> keywords;

    template <class P, Count count>
    static auto read(const char* slot) {
        typename Parameter<Param<P>>::template Stored<count> value;
        std::memcpy(&value, slot, sizeof value);
        return value;
    }

    // Bytes per element of each operand, inputs then outputs.
    template <Count count>
    static constexpr std::array<npy_intp, nin + nout> element_sizes() {
        std::array<npy_intp, nin + nout> sizes{
            sizeof(typename Parameter<Param<Params>>::template Stored<count>)...};
        for (std::size_t i = 0; i < nout; ++i) {
            sizes[nin + i] =
                Output<Result>::types[i] == NPY_BOOL ? sizeof(npy_bool) : sizeof(double);
        }
        return sizes;
    }
    template <Count count>
    static constexpr std::array<npy_intp, nin + nout> sizes = element_sizes<count>();

    // A function of lists has a generalized ufunc: each list is a row of `n` elements along
    // the last axis of its argument (signature such as "(n),()->()"), copied into a vector
    // for the core function, so each row gives the scalar call's result.
    static constexpr bool rows = (is_list<Param<Params>> || ...);

    template <std::size_t I>
    using ParamAt = Param<std::tuple_element_t<I, std::tuple<Params...>>>;
    template <std::size_t I>
    using ArgumentAt = std::conditional_t<is_list<ParamAt<I>>, const ParamAt<I>&, ParamAt<I>>;
    // A vector per list parameter, reused from row to row (an empty one for the others).
    using Buffers = std::tuple<
        std::conditional_t<is_list<Param<Params>>, Param<Params>, std::vector<double>>...>;

    // The position among the lists of list parameter I: its stride along the row follows the
    // outer strides of all operands.
    template <std::size_t I>
    static constexpr std::size_t row_number() {
        constexpr bool listed[] = {is_list<Param<Params>>...};
        std::size_t before = 0;
        for (std::size_t i = 0; i < I; ++i) {
            before += listed[i] ? 1 : 0;
        }
        return before;
    }

    // Argument I of element k, as the core function takes it.
    template <std::size_t I, Count count>
    ArgumentAt<I> argument(char* const* args, const npy_intp* dimensions, const npy_intp* steps,
                           const npy_intp* strides, npy_intp k, Buffers& buffers) const {
        const char* start = args[I] + k * steps[I];
        if constexpr (is_list<ParamAt<I>>) {
            const npy_intp stride = strides[nin + nout + row_number<I>()];
            ParamAt<I>& row = std::get<I>(buffers);
            row.resize(static_cast<std::size_t>(dimensions[1]));
            for (std::size_t j = 0; j < row.size(); ++j) {
                std::memcpy(&row[j], start + static_cast<npy_intp>(j) * stride, sizeof(row[j]));
            }
            Parameter<ParamAt<I>>::check(row);
            return row;
        } else {
            return Parameter<ParamAt<I>>::take(read<ParamAt<I>, count>(start), keywords[I]);
        }
    }

    // NumPy's inner loop: `dimensions[0]` elements (or rows), operand i's `strides[i]` bytes
    // apart. Contiguous operands (the common case) get a loop whose steps are constants.
    template <Count count, bool contiguous, std::size_t... Index>
    static void run(char** args, const npy_intp* dimensions, const npy_intp* strides, void* data,
                    std::index_sequence<Index...>) {
        const Loop& loop = *static_cast<const Loop*>(data);
        const Function function = loop.function;
        npy_intp steps[nin + nout];
        const npy_intp* given = contiguous ? sizes<count>.data() : strides;
        std::copy(given, given + nin + nout, steps);
        Buffers buffers;
        FloatingPointReport report;
        for (npy_intp k = 0; k < dimensions[0]; ++k) {
            char* outputs[nout];
            for (std::size_t i = 0; i < nout; ++i) {
                outputs[i] = args[nin + i] + k * steps[nin + i];
            }
            try {
                const std::tuple<ArgumentAt<Index>...> arguments{
                    loop.argument<Index, count>(args, dimensions, steps, strides, k, buffers)...};
                const Result result = function(std::get<Index>(arguments)...);
                Output<Result>::store(outputs, result);
                if (!is_finite(result)) {
                    if (is_nan(result)) {
                        report.invalid |= !(is_nan(std::get<Index>(arguments)) || ...);
                    } else {
                        report.infinite |= (is_finite(std::get<Index>(arguments)) && ...);
                    }
                }
            } catch (const std::invalid_argument& rejected) {
                Output<Result>::store_rejected(outputs);
                report.invalid |= note_rejected(outputs[0], rejected.what());
            } catch (const std::exception& failure) {
                Output<Result>::store_rejected(outputs);
                raise_failure(failure);
            }
        }
    }

    template <Count count>
    static void inner_loop(char** args, const npy_intp* dimensions, const npy_intp* strides,
                           void* data) {
        constexpr auto parameters = std::index_sequence_for<Params...>{};
        if (!rows && std::equal(strides, strides + nin + nout, sizes<count>.begin())) {
            run<count, true>(args, dimensions, strides, data, parameters);
        } else {
            run<count, false>(args, dimensions, strides, data, parameters);
        }
    }

    static std::string signature() {
        std::string text;
        ((text += (text.empty() ? "" : ",") + std::string(is_list<Param<Params>> ? "(n)" : "()")),
         ...);
        return text + "->()";
    }

    static constexpr bool has_count = (std::is_same_v<Param<Params>, int> || ...);

    template <Count count>
    static void add_loop(std::vector<PyUFuncGenericFunction>& functions, std::vector<char>& types) {
        functions.push_back(&inner_loop<count>);
        (types.push_back(static_cast<char>(Parameter<Param<Params>>::template type<count>)), ...);
        for (int type : Output<Result>::types) {
            types.push_back(static_cast<char>(type));
        }
    }
};

// One ufunc: what NumPy needs to make it (kept for the life of the process, as NumPy keeps
// pointers to it), and the ufunc once made.
struct UfuncRecord {
    const char* name;
    const char* doc;
    int nin;
    int nout;
    std::vector<PyUFuncGenericFunction> functions;
    std::vector<void*> data;
    std::vector<char> types;
    std::shared_ptr<void> loop;
    std::string signature;  // empty for an element-wise ufunc
    PyObject* ufunc = nullptr;

    py::object get() {
        if (ufunc == nullptr) {
            require_numpy();
            ufunc = PyUFunc_FromFuncAndDataAndSignature(
                functions.data(), data.data(), types.data(), static_cast<int>(functions.size()),
                nin, nout, PyUFunc_None, name, doc, 0,
                signature.empty() ? nullptr : signature.c_str());
            if (ufunc == nullptr) {
                throw py::error_already_set();
            }
        }
        return py::reinterpret_borrow<py::object>(ufunc);
    }
};

template <class Result, class... Params>
UfuncRecord* make_record(const char* name, const char* doc, Result (*function)(Params...),
                         std::vector<const char*> keywords) {
    using L = Loop<Result, Params...>;
    auto loop = std::make_shared<L>(L{function, std::move(keywords)});
    auto* record = new UfuncRecord{
        name, doc, static_cast<int>(L::nin), static_cast<int>(L::nout), {}, {}, {}, loop, {}};
    L::template add_loop<Count::int32>(record->functions, record->types);
    if constexpr (L::rows) {
        record->signature = L::signature();
    }
    if constexpr (L::has_count) {
        L::template add_loop<Count::int64>(record->functions, record->types);
        L::template add_loop<Count::uint64>(record->functions, record->types);
    }
    record->data.assign(record->functions.size(), loop.get());
    return record;
}

// What a pynumerra.vectorized function does with rejected elements, by context:
// "raise" (the default), "nan" or "warn".
inline PyObject* rejected_mode() {
    static PyObject* variable =
        PyContextVar_New("pynumerra.vectorized.rejected", py::str("raise").release().ptr());
    return variable;
}

inline std::string current_rejected_mode() {
    PyObject* value = nullptr;
    if (PyContextVar_Get(rejected_mode(), nullptr, &value) < 0) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(value).cast<std::string>();
}

// The errstate context manager: sets the mode for the code inside `with`, in this thread and
// context only.
class ErrorState {
public:
    explicit ErrorState(const RejectedMode& rejected) : mode_(rejected.cast<std::string>()) {
        if (mode_ != "raise" && mode_ != "nan" && mode_ != "warn") {
            throw py::value_error("rejected must be 'raise', 'nan' or 'warn'");
        }
    }
    void enter() {
        PyObject* token = PyContextVar_Set(rejected_mode(), py::str(mode_).ptr());
        if (token == nullptr) {
            throw py::error_already_set();
        }
        tokens_.push_back(py::reinterpret_steal<py::object>(token));
    }
    void exit() {
        if (tokens_.empty()) {
            throw py::value_error("errstate was not entered");
        }
        py::object token = tokens_.back();
        tokens_.pop_back();
        if (PyContextVar_Reset(rejected_mode(), token.ptr()) < 0) {
            throw py::error_already_set();
        }
    }
    const std::string& mode() const {
        return mode_;
    }

private:
    std::string mode_;
    std::vector<py::object> tokens_;
};

// Records the rejections of one call, restoring the log of any call around it.
class RecordedCall {
public:
    RecordedCall() : saved_(std::move(rejections)) {
        rejections = RejectionLog{};
        rejections.recording = true;
    }
    ~RecordedCall() {
        rejections = std::move(saved_);
    }
    RecordedCall(const RecordedCall&) = delete;
    RecordedCall& operator=(const RecordedCall&) = delete;

private:
    RejectionLog saved_;
};

// The flat position of the element stored at `address` in a C-contiguous result, or -1 when
// the result has another layout or the element lies outside it (NumPy wrote through a
// buffer).
inline py::ssize_t position_of(const py::object& first, std::uintptr_t address) {
    if (!py::hasattr(first, "shape") || py::len(first.attr("shape")) == 0) {
        return 0;
    }
    const py::object values = py::module_::import("numpy").attr("asarray")(first);
    if (!values.attr("flags").attr("c_contiguous").cast<bool>()) {
        return -1;
    }
    const auto start =
        py::cast<std::uintptr_t>(values.attr("__array_interface__")["data"][py::int_(0)]);
    const auto nbytes = py::cast<std::uintptr_t>(values.attr("nbytes"));
    if (address < start || address >= start + nbytes) {
        return -1;
    }
    return static_cast<py::ssize_t>((address - start) /
                                    py::cast<std::uintptr_t>(values.attr("itemsize")));
}

inline py::object first_result(const py::object& result) {
    return py::isinstance<py::tuple>(result) ? result[py::int_(0)] : result;
}

// Turns the rejections of the call that gave `result` into the error or warning the errstate
// asks for. The rejection with the lowest address comes first in C order when the result is
// C-contiguous; otherwise `rerun` computes the same elements again into a C-ordered result,
// to name the first, where `visible` (unless None) is true.
template <class Rerun>
py::object report_rejections(py::object result, const Rerun& rerun) {
    const RejectionLog& log = rejections;
    if (log.count == 0) {
        return result;
    }
    const py::object first = first_result(result);
    // A lazy array (dask) runs the loops when computed, where the bare ufunc's rule holds;
    // what its protocol computed here (on placeholder data, to learn the result type) is not
    // the caller's.
    if (py::hasattr(first, "__dask_graph__")) {
        return result;
    }
    const std::string mode = current_rejected_mode();
    if (mode == "nan") {
        return result;
    }
    std::string message = log.message;
    std::size_t count = log.count;
    py::ssize_t position = position_of(first, log.lowest);
    // A masked array's hidden elements are computed too, as NumPy's own ufuncs compute them,
    // but only the visible ones can be rejected: those are found by computing again where the
    // result is not masked.
    const py::module_ masked = py::module_::import("numpy.ma");
    const bool hidden = py::isinstance(first, masked.attr("MaskedArray"));
    if (hidden || position < 0) {
        RecordedCall again;
        const py::object visible = hidden ? py::object(py::module_::import("numpy").attr(
                                                "logical_not")(masked.attr("getmaskarray")(first)))
                                          : py::none();
        const py::object ordered = rerun(visible);
        if (hidden && rejections.count == 0) {
            return result;
        }
        message = rejections.message;
        count = rejections.count;
        position = position_of(first_result(ordered), rejections.lowest);
    }
    if (position >= 0) {
        message += " (at index " + std::to_string(position) + ")";
    }
    if (mode == "raise") {
        throw py::value_error(message);
    }
    message += ": " + std::to_string(count) +
               (count == 1 ? " rejected element is NaN" : " rejected elements are NaN");
    if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 1) < 0) {
        throw py::error_already_set();
    }
    return result;
}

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

template <class Params>
using AnyArgument = ArrayLike;

// Registers each family's array forms in pynumerra.vectorized.<family> and its ufuncs in
// pynumerra.ufuncs.<family>, with the keywords, defaults and docstrings of the scalar table.
class VectorizedModule {
public:
    VectorizedModule(py::module_ functions, py::module_ ufuncs)
        : functions_(std::move(functions)), ufuncs_(std::move(ufuncs)) {}

    template <class Result, class... Params, class... Extra>
    void def(const char* name, Result (*function)(Params...), const char* doc,
             const Extra&... extra) {
        static_assert(sizeof...(Extra) >= sizeof...(Params), "name every parameter");
        UfuncRecord* record = make_record(name, doc, function, keyword_names(extra...));
        records_.emplace_back(name, record);
        using Annotation = typename Output<Result>::Annotation;
        functions_.def(
            name,
            [record](const AnyArgument<Params>&... args, const py::kwargs& options) -> Annotation {
                py::object ufunc = record->get();
                const py::tuple prepared =
                    py::make_tuple(Parameter<Param<Params>>::prepare(args)...);
                RecordedCall call;
                py::object result = py::reinterpret_steal<py::object>(
                    PyObject_Call(ufunc.ptr(), prepared.ptr(), options.ptr()));
                if (!result) {
                    throw py::error_already_set();
                }
                result = report_rejections(std::move(result), [&](py::object visible) {
                    py::dict ordered(options);
                    ordered["out"] = py::none();  // a fresh result, of no user's array
                    ordered["order"] = "C";
                    if (!visible.is_none()) {
                        ordered["where"] = options.contains("where")
                                               ? py::module_::import("numpy").attr("logical_and")(
                                                     options["where"], visible)
                                               : visible;
                    }
                    return ufunc(*prepared, **ordered);
                });
                return Annotation(Output<Result>::finish(std::move(result)));
            },
            doc, extra...);
    }

    // The ufuncs are made on first access, so that NumPy is imported only then: the module
    // becomes an instance of a module type of its own whose __getattr__ makes them (a method
    // of that type, so that it is no attribute of the module that stubs would list).
    void finish() {
        py::list names;
        for (const auto& entry : records_) {
            names.append(py::str(entry.first));
        }
        const py::object module_type = py::module_::import("types").attr("ModuleType");
        const py::object lazy_type =
            py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type))(
                "UfuncModule", py::make_tuple(module_type),
                py::dict(py::arg("__module__") = "pynumerra.ufuncs"));
        lazy_type.attr("__getattr__") = py::cpp_function(
            [records = records_](const py::object& module, const std::string& name) {
                for (const auto& [known, record] : records) {
                    if (name == known) {
                        py::object ufunc = record->get();
                        module.attr("__dict__")[py::str(known)] = ufunc;
                        return ufunc;
                    }
                }
                throw py::attribute_error("module '" + module.attr("__name__").cast<std::string>() +
                                          "' has no attribute '" + name + "'");
            },
            py::is_method(lazy_type));
        lazy_type.attr("__dir__") = py::cpp_function([names](const py::object&) { return names; },
                                                     py::is_method(lazy_type));
        ufuncs_.attr("__class__") = lazy_type;
        ufuncs_.attr("__all__") = py::tuple(names);
    }

private:
    py::module_ functions_;
    py::module_ ufuncs_;
    std::vector<std::pair<const char*, UfuncRecord*>> records_;
};

}  // namespace numerra_python
