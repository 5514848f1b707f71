/*
 * Grows a spot price to a forward price by continuous compounding, with tau in the time unit of
 * the rates.
 */
#include "nr/forwards.hpp"

#include <cmath>

namespace nr::forwards {

double forward_price_no_div(double S, double r, double tau) {
    return std::exp(r * tau) * S;
}

double forward_price_with_div(double S, double D, double r, double tau) {
    const double growth = std::exp(r * tau);
    // D comes off before growth, so it counts at today's value.
    return (S - D) * growth;
}

double forward_price_cont_yield(double S, double r, double q, double tau) {
    const double carry = r - q;
    return std::exp(carry * tau) * S;
}

}  // namespace nr::forwards
