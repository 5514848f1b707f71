// Double-double arithmetic: a value as the unevaluated sum hi + lo of two doubles, |lo| at
// most half an ulp of hi, about 106 bits. Built from the error-free sum and product of two
// doubles (Knuth's two-sum, Dekker's split product), so it needs nothing but IEEE double
// arithmetic in the written order: its results are the same on every platform that rounds
// to nearest without contraction (the build turns contraction off).
//
// exp and log take and give double-doubles to within about 2^-70 relative (bounds beside
// each), from tables of 2^(j/64) and of logarithms written by tools/tables.py.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "tables.hpp"

namespace nr::dd {

struct Double {
    double hi;
    double lo;
};

// a + b exactly, as a rounded sum and its error.
inline Double two_sum(double a, double b) {
    const double s = a + b;
    const double v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}

// The same where |a| >= |b| (or a is 0).
inline Double quick_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly (barring overflow and underflow), by Dekker's split into 26-bit halves.
inline Double two_product(double a, double b) {
    constexpr double split = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ta = split * a;
    const double a_hi = ta - (ta - a);
    const double a_lo = a - a_hi;
    const double tb = split * b;
    const double b_hi = tb - (tb - b);
    const double b_lo = b - b_hi;
    return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

inline Double add(Double a, Double b) {
    const Double s = two_sum(a.hi, b.hi);
    const Double t = two_sum(a.lo, b.lo);
    const Double u = quick_two_sum(s.hi, s.lo + t.hi);
    return quick_two_sum(u.hi, u.lo + t.lo);
}

inline Double add(Double a, double b) {
    const Double s = two_sum(a.hi, b);
    return quick_two_sum(s.hi, s.lo + a.lo);
}

inline Double negate(Double a) {
    return {-a.hi, -a.lo};
}

inline Double multiply(Double a, Double b) {
    const Double p = two_product(a.hi, b.hi);
    return quick_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline Double multiply(Double a, double b) {
    const Double p = two_product(a.hi, b);
    return quick_two_sum(p.hi, p.lo + a.lo * b);
}

inline Double divide(Double a, Double b) {
    const double q = a.hi / b.hi;
    if (!std::isfinite(q)) {
        return {q, 0.0};  // the remainder's parts would be NaN
    }
    const Double r = add(a, negate(multiply(b, q)));  // a - q b, nearly exact
    return quick_two_sum(q, r.hi / b.hi);
}

// x rounded to the nearest integer (ties to even), for |x| below 2^51: adding and taking
// away 1.5 * 2^52 rounds in the FPU's own mode, which is to nearest.
inline double nearest_integer(double x) {
    constexpr double magic = 0x1.8p52;
    return (x + magic) - magic;
}

// x * 2^e, exact where the result is normal (one rounding where it is subnormal).
inline double times_power_of_two(double x, int e) {
    if (e >= -1022 && e <= 1023) {
        const std::uint64_t bits = static_cast<std::uint64_t>(e + 1023) << 52;
        double power;
        std::memcpy(&power, &bits, sizeof power);
        return x * power;
    }
    return std::ldexp(x, e);
}

inline Double times_power_of_two(Double x, int e) {
    return {times_power_of_two(x.hi, e), times_power_of_two(x.lo, e)};
}

// exp(x) = m * 2^e with m within [2^-1/2, 2^1/2) or so, returned apart so that neither
// overflows nor underflows for |x| up to a few thousand. x = (64 e + j) ln2 / 64 + r, |r| at
// most ln2 / 128, with ln2 / 64 in three parts (the first of 32 bits, so that its product
// with the index is exact); exp(r) = 1 + r + r^2 (1/2 + r / 6 + ... + r^5 / 7!), the last
// part in double; m = 2^(j/64) * exp(r). Truncation 2^-75, rounding about 2^-100.
struct Scaled {
    Double m;
    int e;
};

constexpr double kInverseStep = 92.332482616893656768;  // 64 / ln2, rounded

struct Reduced {
    int j;  // 2^(j/64), j from 0 to 63
    int e;  // times 2^e
};

inline Reduced reduce(double k) {
    const auto index = static_cast<std::int64_t>(k);
    const std::int64_t j = index & 63;  // index mod 64, also below 0 (two's complement)
    return {static_cast<int>(j), static_cast<int>((index - j) / 64)};
}

inline Scaled exp_scaled(Double x) {
    if (!(std::fabs(x.hi) < 1e5)) {  // NaN, or beyond any result's exponent
        return {Double{x.hi > 0.0 ? x.hi : (x.hi < 0.0 ? 0.0 : x.hi), 0.0}, 0};
    }
    const double k = nearest_integer(x.hi * kInverseStep);
    const Double r1 = two_sum(x.hi - k * tables::ln2_64[0], -(k * tables::ln2_64[1]));
    const Double r = add(r1, x.lo - k * tables::ln2_64[2]);
    const double t = r.hi;
    const double t2 = t * t;
    // 1/2 + t / 6 + ... + t^5 / 5040, in pairs (Estrin's scheme) for a shorter chain.
    const double series = (0.5 + t * (1.0 / 6)) +
                          t2 * ((1.0 / 24 + t * (1.0 / 120)) + t2 * (1.0 / 720 + t * (1.0 / 5040)));
    const Double e_r = add(add(two_sum(1.0, r.hi), r.lo), t2 * series);
    const Reduced n = reduce(k);
    const Double power{tables::exp2_64[n.j][0], tables::exp2_64[n.j][1]};
    return {multiply(power, e_r), n.e};
}

// exp(x) rounded to double: the same reduction in double, exp(r) - 1 = r + r^2 (1/2 + ... +
// r^4 / 720) (truncation 2^-64), and 2^(j/64) (1 + p) = hi + (lo + hi p): within about 0.51
// ulp where the result is normal. inf above the largest double's logarithm, 0 far below.
inline double exp(double x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x >= 710.0) {
        return std::numeric_limits<double>::infinity();
    }
    if (x < -746.0) {
        return 0.0;
    }
    const double k = nearest_integer(x * kInverseStep);
    const double r = (x - k * tables::ln2_64[0]) - k * tables::ln2_64[1];
    const double r2 = r * r;
    const double p =
        r + r2 * ((0.5 + r * (1.0 / 6)) + r2 * ((1.0 / 24 + r * (1.0 / 120)) + r2 * (1.0 / 720)));
    const Reduced n = reduce(k);
    const double hi = tables::exp2_64[n.j][0];
    return times_power_of_two(hi + (tables::exp2_64[n.j][1] + hi * p), n.e);
}

// x = m * 2^e with m within [2^-1/2, 2^1/2), for a positive normal or subnormal x.
struct Split {
    double m;
    int e;
};

inline Split split_exponent(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const auto biased = static_cast<int>(bits >> 52);
    if (biased == 0) {  // subnormal: scale into the normal range first
        const Split scaled = split_exponent(x * 0x1p54);
        return {scaled.m, scaled.e - 54};
    }
    // m within [1, 2) from the fraction, then within [2^-1/2, 2^1/2).
    bits = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52);
    double m;
    std::memcpy(&m, &bits, sizeof m);
    int e = biased - 1023;
    if (m >= 1.4142135623730951) {
        m = 0.5 * m;
        e = e + 1;
    }
    return {m, e};
}

// log(x) for x > 0: x = m * 2^e with m within [2^-1/2, 2^1/2), m = (1 + r) / inverse_j for
// the inverse of 1 + j/64 nearest m, its logarithm from the table, and
// log1p(r) = r + r^2 (-1/2 + r / 3 - ... - r^8 / 10), |r| below 2^-6.4, the last part in
// double. Truncation and rounding about 2^-70 of the result.
inline Double log(Double x) {
    if (!(x.hi > 0.0 && x.hi < std::numeric_limits<double>::infinity())) {
        return {std::log(x.hi), 0.0};  // -inf at 0, inf, NaN below 0 and for NaN
    }
    const Split parts = split_exponent(x.hi);
    const int j = static_cast<int>(nearest_integer((parts.m - 1.0) * 64.0));
    const double inverse = tables::log_inverse[j + tables::log_offset];
    const Double p = two_product(parts.m, inverse);
    const double lo = times_power_of_two(x.lo, -parts.e);  // x.lo in the units of m
    const Double r = add(two_sum(p.hi - 1.0, p.lo), lo * inverse);
    const double t = r.hi;
    const double t2 = t * t;
    const double series =
        (-0.5 + t * (1.0 / 3)) +
        t2 * ((-0.25 + t * 0.2) +
              t2 * ((-1.0 / 6 + t * (1.0 / 7)) + t2 * ((-0.125 + t * (1.0 / 9)) + t2 * (-0.1))));
    const Double table{tables::log_of_reciprocal[j + tables::log_offset][0],
                       tables::log_of_reciprocal[j + tables::log_offset][1]};
    const Double power =
        multiply(Double{tables::ln2[0], tables::ln2[1]}, static_cast<double>(parts.e));
    return add(add(power, table), add(r, t2 * series));
}

// log(x) rounded to double for a positive finite x, by the same reduction in double: within
// about an ulp (and 2^-62 absolute near x = 1).
inline double log_rounded(double x) {
    if (!(x > 0.0 && x < std::numeric_limits<double>::infinity())) {
        return std::log(x);  // -inf at 0, inf, NaN below 0 and for NaN
    }
    const Split parts = split_exponent(x);
    const int j = static_cast<int>(nearest_integer((parts.m - 1.0) * 64.0));
    const double inverse = tables::log_inverse[j + tables::log_offset];
    const Double p = two_product(parts.m, inverse);
    const double t = (p.hi - 1.0) + p.lo;
    const double t2 = t * t;
    const double series =
        (-0.5 + t * (1.0 / 3)) + t2 * ((-0.25 + t * 0.2) + t2 * (-1.0 / 6 + t * (1.0 / 7)));
    const double e = static_cast<double>(parts.e);
    const double head = e * tables::ln2[0] + tables::log_of_reciprocal[j + tables::log_offset][0];
    return head + (t + (t2 * series + (e * tables::ln2[1] +
                                       tables::log_of_reciprocal[j + tables::log_offset][1])));
}

// x^y for x > 0 and finite as exp(y log x), y log x in double-double, rounded once.
inline double pow(double x, double y) {
    const Double product = multiply(log(Double{x, 0.0}), y);
    if (std::isnan(product.hi)) {
        return product.hi;
    }
    if (product.hi >= 710.0) {
        return std::numeric_limits<double>::infinity();
    }
    if (product.hi < -746.0) {
        return 0.0;
    }
    const Scaled v = exp_scaled(product);
    return times_power_of_two(v.m.hi + v.m.lo, v.e);
}

}  // namespace nr::dd
