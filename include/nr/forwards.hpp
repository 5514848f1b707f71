// Forward prices. Rates are continuously compounded decimal fractions per year, tau in years.
// Each formula is evaluated in the order written beside it; that order fixes the rounding.
#pragma once

namespace nr::forwards {

// exp(r * tau) * S, the forward price of an asset that pays no income.
double forward_price_no_div(double S, double r, double tau);

// (S - D) * exp(r * tau), the forward price of an asset paying a known dividend D
// (its value at the start; it is not discounted here).
double forward_price_with_div(double S, double D, double r, double tau);

// exp((r - q) * tau) * S, the forward price of an asset with continuous dividend yield q;
// the rate difference is formed before it multiplies tau.
double forward_price_cont_yield(double S, double r, double q, double tau);

}  // namespace nr::forwards
