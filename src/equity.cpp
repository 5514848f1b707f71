#include "nr/equity.hpp"

#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace nr::equity {
namespace {

// One running total from 0.0, first entry first: no pairwise or compensated summation.
double running_sum(Values values) {
    double sum = 0.0;
    for (double value : values) {
        sum = sum + value;
    }
    return sum;
}

// Each dividend divided by its own pow(base, i + 1), not by a running product of factors.
double discounted_dividends(Values dividends, double base) {
    double sum = 0.0;
    for (std::size_t i = 0; i < dividends.size(); ++i) {
        const double t = static_cast<double>(i + 1);
        sum = sum + (dividends[i] / std::pow(base, t));
    }
    return sum;
}

// The Value Line indices pair entry i of both lists; a shorter prices_prev would be read
// past its end.
void require_paired_prices(Values prices_now, Values prices_prev) {
    if (prices_prev.size() < prices_now.size()) {
        throw std::invalid_argument("prices_prev must have at least as many entries as prices_now");
    }
}

}  // namespace

double market_cap(double shares_outstanding, double price) {
    return shares_outstanding * price;
}

double ownership_fraction(double shares_owned, double shares_outstanding) {
    if (shares_outstanding <= 0.0) {
        throw std::invalid_argument("shares_outstanding must be > 0");
    }
    return shares_owned / shares_outstanding;
}

double return_simple(double Pt, double Pt_prev) {
    if (Pt_prev == 0.0) {
        throw std::invalid_argument("Previous price must be nonzero");
    }
    return (Pt / Pt_prev) - 1.0;
}

double index_price_weighted(Values prices, double D) {
    return running_sum(prices) / D;
}

double index_cap_weighted(double prev_index, Values caps_now, Values caps_prev, double J) {
    const double now = running_sum(caps_now);
    const double before = running_sum(caps_prev);
    return (now / (before + J)) * prev_index;
}

double index_value_line_geo(double prev_index, Values prices_now, Values prices_prev) {
    require_paired_prices(prices_now, prices_prev);
    const std::size_t n = prices_now.size();
    double product = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        product = product * (prices_now[i] / prices_prev[i]);
    }
    const double exponent = 1.0 / static_cast<double>(n);
    return std::pow(product, exponent) * prev_index;
}

double index_value_line_arith(double prev_index, Values prices_now, Values prices_prev) {
    require_paired_prices(prices_now, prices_prev);
    const std::size_t n = prices_now.size();
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum = sum + (prices_now[i] / prices_prev[i]);
    }
    const double mean = sum / static_cast<double>(n);
    return prev_index * mean;
}

double profit_simple(double S0, double ST, double r, double tau) {
    const double growth = std::exp(r * tau);
    return ST - (growth * S0);
}

double profit_with_costs(double /*S0*/, double ST, double r, double tau, double D_tau, double C0) {
    const double growth = std::exp(r * tau);
    const double received = ST + D_tau;
    return received - (growth * C0);
}

double ddm_single_period(double D1, double S1, double r) {
    return (D1 + S1) / (r + 1.0);
}

double ddm_multi_period(Values dividends, double ST, double r) {
    const double base = r + 1.0;
    const double dividends_value = discounted_dividends(dividends, base);
    const double n = static_cast<double>(dividends.size());
    return (ST / std::pow(base, n)) + dividends_value;
}

double ddm_infinite(Values dividends, double r) {
    return discounted_dividends(dividends, r + 1.0);
}

double cost_of_equity(double D1, double S1, double S0) {
    if (S0 == 0.0) {
        throw std::invalid_argument("S0 must be nonzero");
    }
    return ((D1 + S1) / S0) - 1.0;
}

double ddm_gordon_growth(double D1, double r, double g) {
    if (g >= r) {
        throw std::invalid_argument("g must be less than r");
    }
    return D1 / (r - g);
}

}  // namespace nr::equity
