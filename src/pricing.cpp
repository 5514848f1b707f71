#include "nr/pricing.hpp"

#include "interrupt.hpp"
#include "normal.hpp"
#include "roots.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace nr::pricing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// (x)+ with NaN kept: the comparison is false for NaN.
template <class Real>
Real positive_part(Real x) {
    return x < 0 ? Real(0) : x;
}

void check_positive(double value, const char* message) {
    if (value <= 0.0) {
        throw std::invalid_argument(message);
    }
}

void check_not_negative(double value, const char* message) {
    if (value < 0.0) {
        throw std::invalid_argument(message);
    }
}

void check_inputs(double S, const char* S_message, double K, double tau) {
    check_positive(S, S_message);
    check_positive(K, "K must be positive");
    check_not_negative(tau, "tau must not be negative");
}

void check_inputs(double S, const char* S_message, double K, double tau, double sigma) {
    check_inputs(S, S_message, K, tau);
    check_not_negative(sigma, "sigma must not be negative");
}

// The intrinsic value of the discounted forward, in long double so that the price adds the
// time value to it before the one rounding.
long double intrinsic(double Sq, double Kr, bool call) {
    return positive_part(call ? static_cast<long double>(Sq) - Kr
                              : static_cast<long double>(Kr) - Sq);
}

// The out-of-the-money option's value, lo * N(h + t) - hi * N(h - t).
struct TimeValue {
    long double lo;
    long double hi;
    long double a;

    TimeValue(double Sq, double Kr)
        : lo(Sq < Kr ? Sq : Kr), hi(Sq < Kr ? Kr : Sq), a(std::log(hi / lo)) {}

    long double operator()(long double s) const {
        const long double h = -a / s;
        const long double t = 0.5L * s;
        if (!(-h > 4.0L * t)) {  // NaN too
            return lo * normal::cdf(h + t) - hi * normal::cdf(h - t);
        }
        // Far from the money for its s the two terms cancel; the series in t has positive
        // terms: time value = sqrt(lo * hi) * 2 exp(-t^2 / 2) * sum over odd k of
        // P_k t^k / k!, with P_0 = N(h), P_1 = n(h) + h N(h), P_k+1 = h P_k + k P_k-1
        // (P_k is n(h) times the k-th derivative of N / n at h).
        const long double below = normal::cdf(h);
        if (below == 0.0L) {
            return 0.0L;
        }
        const long double t2 = t * t;
        long double previous = below;
        long double current;
        if (h >= -6.0L) {
            current = normal::density(h) + h * below;
        } else {
            // n(h) + h N(h) cancels by a factor of about h^2, and exp and erfc of large
            // arguments are only as exact as their rounded arguments: P_1 / P_0 is taken from
            // the continued fraction 1 / (u + 2 / (u + 3 / (u + ...))), u = -h, instead.
            const long double u = -h;
            long double ratio = 0.0L;
            for (int n = 8 + static_cast<int>(1500.0L / (u * u)); n >= 1; --n) {
                ratio = n / (u + ratio);
            }
            current = below * ratio;
        }
        long double power = t;
        long double sum = current * power;
        for (int k = 1; k < 200; k += 2) {
            const long double next = h * current + k * previous;  // P_k+1
            current = h * next + (k + 1) * current;               // P_k+2
            previous = next;
            power = (power * t2) / ((k + 1) * (k + 2));
            const long double term = current * power;
            sum = sum + term;
            if (term <= sum * 1e-21L) {
                break;
            }
        }
        return std::sqrt(lo * hi) * ((2.0L * std::exp(-0.5L * t2)) * sum);
    }

    // The same in double, for the first iterations of the implied-volatility search.
    double rough(double s) const {
        const double h = static_cast<double>(-a) / s;
        const double t = 0.5 * s;
        return static_cast<double>(lo) * normal::cdf(h + t) -
               static_cast<double>(hi) * normal::cdf(h - t);
    }

    // d(time value)/ds = lo * n(h + t).
    double slope(double s) const {
        const double h = static_cast<double>(-a) / s;
        return static_cast<double>(lo) * normal::density(h + 0.5 * s);
    }

    long double slope(long double s) const {
        return lo * normal::density(-a / s + 0.5L * s);
    }
};

double black_price(double Sq, double Kr, double s, bool call) {
    const long double time_value = s == 0.0 ? 0.0L : TimeValue(Sq, Kr)(s);
    return static_cast<double>(intrinsic(Sq, Kr, call) + time_value);
}

// The spot (or forward) discounted at q and the strike at r: S * exp(-q * tau) and
// K * exp(-r * tau). A forward is discounted at r, as the strike.
struct Discounted {
    double Sq;
    double Kr;
};

Discounted discounted(double S, double K, double r, double tau, double q) {
    return {S * std::exp(-q * tau), K * std::exp(-r * tau)};
}

// The discounted spot and strike, s and d1, d2 of the header, in double.
struct Moneyness {
    double Sq;
    double Kr;
    double s;
    double d1;
    double d2;
};

Moneyness moneyness(double S, double K, double r, double tau, double sigma, double q) {
    check_inputs(S, "S must be positive", K, tau, sigma);
    const Discounted d = discounted(S, K, r, tau, q);
    const double Sq = d.Sq;
    const double Kr = d.Kr;
    const double s = sigma * std::sqrt(tau);
    const double x = std::log(Sq / Kr);
    const double d1 = s == 0.0 && x == 0.0 ? 0.0 : x / s + 0.5 * s;
    return {Sq, Kr, s, d1, d1 - s};
}

// Newton's iteration for log(time value(s)) = log(target). Below the s where vega in s
// peaks (deep out of the money) the step is taken in y = 1 / s^2, in which the logarithm is
// nearly straight (about -a^2 y / 2); above it in log(s), in which it is concave and the
// iteration climbs to the root from below. A step that would leave the bracket [low, high]
// (narrowed as the values come in) is replaced by a bisection.
class VolatilitySearch {
public:
    VolatilitySearch(const TimeValue& value, long double target, bool deep)
        : value_(value), target_(target), log_target_(std::log(target)), deep_(deep) {}

    double run(double s) {
        for (int i = 0; i < 100; ++i) {
            const double next = step(s);
            // Newton's error after a step of d is about d^2, Halley's d^3: about 1e-12
            // either way, which the long double step below squares.
            const bool converged = std::fabs(next - s) <= (deep_ ? 1e-6 : 1e-4) * s;
            s = next;
            if (converged) {
                break;
            }
        }
        // One step on the long double value, quadratic from where double stops resolving.
        const long double exact = value_(s);
        const long double slope = value_.slope(static_cast<long double>(s));
        if (slope > 0.0L) {
            const double next = static_cast<double>(s - (exact - target_) / slope);
            if (next > 0.0) {
                s = next;
            }
        }
        return s;
    }

private:
    double step(double s) {
        // Below about 1e-280 the double time value has lost its digits or underflowed, and
        // so may its slope: both are then taken in long double.
        const double rough = value_.rough(s);
        const bool tiny = !(rough >= 1e-280);
        const long double value = tiny ? value_(s) : rough;
        if (value < target_) {
            low_ = s;
        } else {
            high_ = s;
        }
        double next = kNaN;
        if (deep_) {
            // Newton's step for log(v) - log(target) in y = 1 / s^2, dy = -2 ds / s^3, with
            // v' = lo * n(h + t), v the time value.
            const long double log_value = tiny ? std::log(value) : std::log(rough);
            const long double v1 =
                tiny ? value_.slope(static_cast<long double>(s)) : value_.slope(s);
            const double ratio = static_cast<double>((log_value - log_target_) * (value / v1));
            next = 1.0 / std::sqrt(1.0 / (s * s) + 2.0 * ratio / (s * s * s));
        } else {
            // Halley's step for v - target in s, concave above the peak, with
            // v'' = -v' * (h + t) * (a / s^2 + 1/2).
            const double a = static_cast<double>(value_.a);
            const double v1 = value_.slope(s);
            const double v2 = -v1 * (-a / s + 0.5 * s) * (a / (s * s) + 0.5);
            const double f = static_cast<double>(value - target_);
            next = s - (2.0 * f * v1) / (2.0 * v1 * v1 - f * v2);
        }
        if (next == s) {
            return s;
        }
        if (!(next > low_ && next < high_)) {  // also when the step is NaN
            next = std::isinf(high_) ? 2.0 * s
                   : low_ == 0.0     ? 0.5 * high_
                                     : std::sqrt(low_ * high_);
        }
        return next;
    }

    const TimeValue& value_;
    long double target_;
    long double log_target_;
    bool deep_;
    double low_ = 0.0;
    double high_ = std::numeric_limits<double>::infinity();
};

// A start below the peak from the leading term of the time value far from the money,
// tv / sqrt(lo hi) ~ 2 t / (sqrt(2 pi) u^2) * exp(-(u^2 + t^2) / 2) with u = a / s, t = s / 2:
// a^2 / (2 s^2) + s^2 / 8 = R, R = log(s^3 / (sqrt(2 pi) a^2)) - log(beta), solved for s^2
// twice, the logarithm taken first at the peak; the peak itself where that has no root.
double deep_start(const TimeValue& value, long double target, double peak) {
    const double a = static_cast<double>(value.a);
    const double log_beta = static_cast<double>(std::log(target / std::sqrt(value.lo * value.hi)));
    double s = peak;
    for (int i = 0; i < 2; ++i) {
        const double R = std::log(s * s * s / (normal::sqrt_two_pi<double> * a * a)) - log_beta;
        const double root = 4.0 * R * R - a * a;
        if (!(root >= 0.0)) {
            return peak;
        }
        const double next = std::sqrt(4.0 * R - 2.0 * std::sqrt(root));
        if (!(next > 0.0 && next < peak)) {
            return peak;
        }
        s = next;
    }
    return s;
}

// The sigma whose price is `price`, for the discounted spot (or forward) Sq and strike Kr;
// price_at(sigma) is the public price function.
template <class PriceAt>
double implied_volatility(double price, double Sq, double Kr, double tau, bool call,
                          const PriceAt& price_at) {
    if (std::isnan(price) || std::isnan(Sq) || std::isnan(Kr) || std::isnan(tau)) {
        return kNaN;
    }
    const double lower = price_at(0.0);
    if (price < lower) {
        throw std::invalid_argument("price is below the option's intrinsic value");
    }
    if (price == lower) {
        return 0.0;
    }
    if (price >= (call ? Sq : Kr) || tau == 0.0) {
        throw std::invalid_argument("price is at or above its upper bound");
    }
    const TimeValue value(Sq, Kr);
    const long double target = price - intrinsic(Sq, Kr, call);
    // The start: where vega in s peaks, s = sqrt(2 a), for a root below it; above it, the
    // at-the-money tangent tv = sqrt(lo hi) s / sqrt(2 pi), which lies above the concave time
    // value and so starts below the root.
    const double peak = std::sqrt(2.0 * static_cast<double>(value.a));
    const bool deep = peak > 0.0 && value.rough(peak) > target;
    const double tangent =
        normal::sqrt_two_pi<double> * static_cast<double>(target / std::sqrt(value.lo * value.hi));
    const double s = VolatilitySearch(value, target, deep)
                         .run(deep             ? deep_start(value, target, peak)
                              : tangent < peak ? peak
                                               : tangent);

    // The double near s / sqrt(tau) whose price is closest to `price`.
    return roots::closest_double(price_at, price, s / std::sqrt(tau));
}

// A tree's working memory must fit in the memory that is free now: the system would grant a
// larger request and end the process once the tree touched it.
void reserve_memory(std::size_t bytes) {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0 &&
        bytes / static_cast<std::size_t>(page_size) >= static_cast<std::size_t>(pages)) {
        throw std::bad_alloc();
    }
}

double tree_payoff(double asset, double K, bool call) {
    return positive_part(call ? asset - K : K - asset);
}

// The tree as u grows without bound (d to 0, p to 0 with p * u to exp((r - q) dt)): only the
// path of all up-moves (a call) or of all down-moves (a put) keeps any weight, so the option
// is worth exercising on it at the best step: a call S * exp(-q t) (S - K at t = 0), a put
// K * exp(-r t) (K - S at t = 0), t one of dt and tau, or tau alone for a European option.
double tree_limit_of_infinite_moves(double S, double K, double r, double tau, double dt, double q,
                                    bool call, bool american) {
    const double carry = call ? q : r;
    const double unit = call ? S : K;
    const double held = unit * std::exp(-(carry * tau));
    if (!american) {
        return held;
    }
    const double early = std::max(unit * std::exp(-(carry * dt)), held);
    return std::max(tree_payoff(S, K, call), early);
}

}  // namespace

double bsm_price(double S, double K, double r, double tau, double sigma, double q, bool call) {
    check_inputs(S, "S must be positive", K, tau, sigma);
    const Discounted d = discounted(S, K, r, tau, q);
    return black_price(d.Sq, d.Kr, sigma * std::sqrt(tau), call);
}

double bsm_delta(double S, double K, double r, double tau, double sigma, double q, bool call) {
    const Moneyness m = moneyness(S, K, r, tau, sigma, q);
    const double carry = std::exp(-q * tau);
    return call ? carry * normal::cdf(m.d1) : -(carry * normal::cdf(-m.d1));
}

double bsm_gamma(double S, double K, double r, double tau, double sigma, double q) {
    const Moneyness m = moneyness(S, K, r, tau, sigma, q);
    const double density = normal::density(m.d1);
    return density == 0.0 ? 0.0 : (std::exp(-q * tau) * density) / (S * m.s);
}

double bsm_vega(double S, double K, double r, double tau, double sigma, double q) {
    const Moneyness m = moneyness(S, K, r, tau, sigma, q);
    return (m.Sq * normal::density(m.d1)) * std::sqrt(tau);
}

double bsm_theta(double S, double K, double r, double tau, double sigma, double q, bool call) {
    const Moneyness m = moneyness(S, K, r, tau, sigma, q);
    const double density = normal::density(m.d1);
    const double decay =
        density == 0.0 ? 0.0 : -((m.Sq * density) * sigma) / (2.0 * std::sqrt(tau));
    if (call) {
        return (decay - (r * m.Kr) * normal::cdf(m.d2)) + (q * m.Sq) * normal::cdf(m.d1);
    }
    return (decay + (r * m.Kr) * normal::cdf(-m.d2)) - (q * m.Sq) * normal::cdf(-m.d1);
}

double bsm_rho(double S, double K, double r, double tau, double sigma, double q, bool call) {
    const Moneyness m = moneyness(S, K, r, tau, sigma, q);
    const double carry = tau * m.Kr;
    return call ? carry * normal::cdf(m.d2) : -(carry * normal::cdf(-m.d2));
}

double bsm_implied_volatility(double price, double S, double K, double r, double tau, double q,
                              bool call) {
    check_inputs(S, "S must be positive", K, tau);
    const Discounted d = discounted(S, K, r, tau, q);
    return implied_volatility(price, d.Sq, d.Kr, tau, call, [&](double sigma) {
        return black_price(d.Sq, d.Kr, sigma * std::sqrt(tau), call);
    });
}

double black76_price(double F, double K, double r, double tau, double sigma, bool call) {
    check_inputs(F, "F must be positive", K, tau, sigma);
    const Discounted d = discounted(F, K, r, tau, r);
    return black_price(d.Sq, d.Kr, sigma * std::sqrt(tau), call);
}

double black76_implied_volatility(double price, double F, double K, double r, double tau,
                                  bool call) {
    check_inputs(F, "F must be positive", K, tau);
    const Discounted d = discounted(F, K, r, tau, r);
    return implied_volatility(price, d.Sq, d.Kr, tau, call, [&](double sigma) {
        return black_price(d.Sq, d.Kr, sigma * std::sqrt(tau), call);
    });
}

double binomial_price(double S, double K, double r, double tau, double sigma, int steps, double q,
                      bool call, bool american) {
    check_inputs(S, "S must be positive", K, tau);
    check_positive(sigma, "sigma must be positive");
    if (steps < 1) {
        throw std::invalid_argument("steps must be at least 1");
    }
    if (tau == 0.0) {
        return tree_payoff(S, K, call);
    }
    const double dt = tau / steps;
    const double u = std::exp(sigma * std::sqrt(dt));
    const double d = 1.0 / u;
    // Where the moves round to none and so does the drift (u == d and exp((r - q) dt) == d: a
    // tiny sigma or tau), every node is S and any p gives the same tree; the 0 / 0 of the
    // formula would make it NaN. With a drift left, p is infinite and refused below.
    const double drift = std::exp((r - q) * dt) - d;
    const double p = u == d && drift == 0.0 ? 0.5 : drift / (u - d);
    if (p < 0.0 || p > 1.0) {
        throw std::invalid_argument(
            "steps is too small for these inputs: the up-move probability is outside [0, 1]");
    }
    const double discount = std::exp(-(r * dt));
    if (std::isinf(u)) {
        return tree_limit_of_infinite_moves(S, K, r, tau, dt, q, call, american);
    }
    // The tree runs in units of a power of two near max(S, K), which is exact, so that nodes
    // of a price near the largest double do not overflow.
    const double larger = std::max(S, K);
    const int exponent = std::isfinite(larger) ? std::ilogb(larger) : 0;
    const double S_scaled = std::ldexp(S, -exponent), K_scaled = std::ldexp(K, -exponent);

    // The asset after k net up-moves, k from -n to n.
    const auto n = static_cast<std::size_t>(steps);
    const auto asset_at = [&](std::size_t i) {  // i = n + k
        return i < n ? S_scaled * std::pow(d, static_cast<double>(n - i))
                     : S_scaled * std::pow(u, static_cast<double>(i - n));
    };
    if (std::isinf(asset_at(2 * n))) {
        throw std::invalid_argument(
            "sigma * sqrt(tau * steps) is too large for the tree: its highest node overflows");
    }
    // values[j] is the option after j up-moves of the current step (the node's asset is
    // asset_at(2j - step + n)); an American tree keeps every node's asset for its exercise.
    const std::size_t rows = american ? 3 : 1;
    reserve_memory(rows * (n + 1) * sizeof(double));
    std::vector<double> values(n + 1);
    std::vector<double> asset(american ? 2 * n + 1 : 0);
    for (std::size_t i = 0; i < asset.size(); ++i) {
        asset[i] = asset_at(i);
    }
    for (std::size_t j = 0; j <= n; ++j) {
        values[j] = tree_payoff(american ? asset[2 * j] : asset_at(2 * j), K_scaled, call);
    }
    for (std::size_t step = n; step-- > 0;) {
        for (std::size_t j = 0; j <= step; ++j) {
            const double held = ((1.0 - p) * values[j] + p * values[j + 1]) * discount;
            if (american) {
                const double exercised = tree_payoff(asset[2 * j + n - step], K_scaled, call);
                values[j] = held < exercised ? exercised : held;
            } else {
                values[j] = held;
            }
        }
        interrupt::checkpoint(step + 1);
    }
    return std::ldexp(values[0], exponent);
}

}  // namespace nr::pricing
