// Compounding, rolling values in time and converting between nominal and continuous rates.
// Rates are decimal fractions per year, times in years. Each formula is evaluated in the
// order written beside it; that order fixes the rounding.
#pragma once

namespace nr::rates {

// pow(1.0 + r / m, m * years) * p0: p0 compounded m times a year at the nominal rate r;
// the exponent is formed in double, so fractional years are allowed.
double compound_discrete(double p0, double r, int m, double years);

// exp(r * t) * p0: p0 compounded continuously at r for t years.
double compound_continuous(double p0, double r, double t);

// exp(r * tau) * P_t: a value moved tau years forward at the continuous rate r.
double roll_forward_cont(double P_t, double r, double tau);

// exp(-r * tau) * P_t: a value discounted tau years back at the continuous rate r.
double roll_back_cont(double P_t, double r, double tau);

// log(R / m + 1.0) * m: the continuous rate equal to the nominal rate R compounded m times.
double nominal_to_continuous(double R, double m);

// (exp(r / m) - 1.0) * m: the nominal rate, compounded m times, equal to the continuous r.
double continuous_to_nominal(double r, double m);

}  // namespace nr::rates
