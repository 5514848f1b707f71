#include "nr/rates.hpp"

#include <cmath>

namespace nr::rates {

double compound_discrete(double p0, double r, int m, double years) {
    const double periods_per_year = static_cast<double>(m);
    const double base = 1.0 + r / periods_per_year;
    const double periods = periods_per_year * years;
    return std::pow(base, periods) * p0;
}

double compound_continuous(double p0, double r, double t) {
    return std::exp(r * t) * p0;
}

double roll_forward_cont(double P_t, double r, double tau) {
    return std::exp(r * tau) * P_t;
}

double roll_back_cont(double P_t, double r, double tau) {
    return std::exp(-r * tau) * P_t;
}

// log of the rounded sum, not log1p: the rounding of R / m + 1.0 is part of the result.
double nominal_to_continuous(double R, double m) {
    const double growth = R / m + 1.0;
    return std::log(growth) * m;
}

// exp in full and 1.0 subtracted afterwards, not expm1.
double continuous_to_nominal(double r, double m) {
    const double growth = std::exp(r / m);
    return (growth - 1.0) * m;
}

}  // namespace nr::rates
