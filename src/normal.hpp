// The standard normal distribution, for double and long double alike: its CDF through the
// math library's erfc, N(z) = 0.5 * erfc(-z * sqrt(1/2)), and its density
// n(z) = exp(-0.5 * z * z) / sqrt(2 pi), each constant rounded once to the type.
#pragma once

#include <cmath>

namespace nr::normal {

template <class Real>
inline const Real sqrt_half = std::sqrt(Real(0.5));

template <class Real>
inline const Real sqrt_two_pi = std::sqrt(Real(2) * Real(3.14159265358979323846264338327950288L));

template <class Real>
Real cdf(Real z) {
    return Real(0.5) * std::erfc(-z * sqrt_half<Real>);
}

template <class Real>
Real density(Real z) {
    return std::exp(Real(-0.5) * z * z) / sqrt_two_pi<Real>;
}

}  // namespace nr::normal
