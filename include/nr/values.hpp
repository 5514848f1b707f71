// A list of numbers as the core's list functions take it: a pointer and a length, read in
// place and never kept after the call. A std::vector<double> or a braced list converts to it,
// so C++ callers pass them as before; the Python module passes a NumPy row without a copy.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace nr {

class Values {
public:
    constexpr Values() = default;
    constexpr Values(const double* data, std::size_t size) : data_(data), size_(size) {}
    // Implicit, as a vector is a list of numbers.
    Values(const std::vector<double>& values) : data_(values.data()), size_(values.size()) {}
    // A braced list, for a call's argument: it lives until the end of the call's statement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime"
#endif
    constexpr Values(std::initializer_list<double> values)
        : data_(values.begin()), size_(values.size()) {}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    constexpr const double* begin() const {
        return data_;
    }
    constexpr const double* end() const {
        return data_ + size_;
    }
    std::reverse_iterator<const double*> rbegin() const {
        return std::reverse_iterator<const double*>(end());
    }
    std::reverse_iterator<const double*> rend() const {
        return std::reverse_iterator<const double*>(begin());
    }
    constexpr std::size_t size() const {
        return size_;
    }
    constexpr bool empty() const {
        return size_ == 0;
    }
    constexpr double operator[](std::size_t i) const {
        return data_[i];
    }

private:
    const double* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace nr
