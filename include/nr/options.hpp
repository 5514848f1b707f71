// Option payoffs, the one-period binomial model, put-call parity and call profit.
//
// Every function is pure and never throws. The positive part (X - Y)+ is taken as
// "X > Y ? X - Y : +0.0", so a NaN argument gives 0.0 rather than NaN. Each formula is
// evaluated in the order written beside it; that order fixes the rounding of the result.
#pragma once

#include <limits>
#include <utility>

namespace nr::options {

// (ST - K)+, the payoff of a European call at expiration.
double payoff_call(double ST, double K);

// (K - ST)+, the payoff of a European put at expiration.
double payoff_put(double ST, double K);

// (average_price - K)+, the payoff of an Asian call on an average the caller supplies.
double payoff_asian_call(double average_price, double K);

// ((Su - K)+, (Sd - K)+), the call payoffs in the up and the down state.
std::pair<double, double> payoff_binomial_call(double Su, double Sd, double K);

// (Cu - Cd) / (Su - Sd), the shares held by the replicating portfolio.
double hedge_ratio_binomial(double Cu, double Cd, double Su, double Sd);

// (h * Sd - Cd) / (r + 1.0) with h the hedge ratio: the amount borrowed at the start,
// repaid at the simple one-period rate r.
double loan_binomial(double Cu, double Cd, double Su, double Sd, double r);

// Delta * S0 - pow(r + 1.0, tau) * B_hat, the replication price; B_hat is multiplied by
// the discrete growth factor, not divided by it.
double price_binomial_one_period(double S0, double Delta, double B_hat, double r, double tau = 1.0);

// ((1 - p) * Cd + p * Cu) * exp(-(r * tau)) with p = (exp(r * tau) - d) / (u - d),
// u = Su / S0 and d = Sd / S0: the risk-neutral price at the continuous rate r.
double price_risk_neutral_one_period(double S0, double Su, double Sd, double Cu, double Cd,
                                     double r, double tau = 1.0);

// tol > |left - right|. With q NaN (no yield given): left = P + S and
// right = (C + D) + K * exp(-r * tau). Otherwise D is not read: left = P + S * exp(-q * tau)
// and right = C + K * exp(-r * tau).
bool check_put_call_parity(double C, double P, double S, double K, double r, double tau,
                           double D = 0.0, double q = std::numeric_limits<double>::quiet_NaN(),
                           double tol = 1e-08);

// (ST - K)+ - premium * exp(r * tau), the profit of a call held to expiration, its premium
// carried forward at the continuous rate r.
double profit_call(double ST, double K, double premium, double r, double tau);

}  // namespace nr::options
