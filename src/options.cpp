#include "nr/options.hpp"

#include <cmath>

namespace nr::options {
namespace {

// What x exceeds y by, or +0.0: decided by a strict comparison before anything is subtracted,
// so that a NaN argument or two equal infinities give +0.0, which std::max(x - y, 0.0) would
// not. (The pricing family's positive part keeps NaN instead: a price of NaN inputs is NaN.)
double excess(double x, double y) {
    return x > y ? x - y : 0.0;
}

}  // namespace

double payoff_call(double ST, double K) {
    return excess(ST, K);
}

double payoff_put(double ST, double K) {
    return excess(K, ST);
}

double payoff_asian_call(double average_price, double K) {
    return excess(average_price, K);
}

std::pair<double, double> payoff_binomial_call(double Su, double Sd, double K) {
    return {excess(Su, K), excess(Sd, K)};
}

double hedge_ratio_binomial(double Cu, double Cd, double Su, double Sd) {
    return (Cu - Cd) / (Su - Sd);
}

double loan_binomial(double Cu, double Cd, double Su, double Sd, double r) {
    const double h = hedge_ratio_binomial(Cu, Cd, Su, Sd);
    const double repaid = h * Sd - Cd;
    return repaid / (r + 1.0);
}

double price_binomial_one_period(double S0, double Delta, double B_hat, double r, double tau) {
    const double growth = std::pow(r + 1.0, tau);
    return Delta * S0 - growth * B_hat;
}

double price_risk_neutral_one_period(double S0, double Su, double Sd, double Cu, double Cd,
                                     double r, double tau) {
    const double d = Sd / S0;
    const double u = Su / S0;
    const double g = r * tau;
    const double p = (std::exp(g) - d) / (u - d);
    return ((1.0 - p) * Cd + p * Cu) * std::exp(-g);
}

bool check_put_call_parity(double C, double P, double S, double K, double r, double tau, double D,
                           double q, double tol) {
    const double discounted_strike = K * std::exp(-r * tau);
    double left;
    double right;
    if (std::isnan(q)) {  // no yield given: the discrete dividend form
        left = P + S;
        right = (C + D) + discounted_strike;
    } else {
        left = P + S * std::exp(-q * tau);
        right = C + discounted_strike;
    }
    return tol > std::fabs(left - right);
}

double profit_call(double ST, double K, double premium, double r, double tau) {
    const double payoff = excess(ST, K);
    return payoff - premium * std::exp(r * tau);
}

}  // namespace nr::options
