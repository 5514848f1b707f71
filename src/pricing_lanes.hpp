// Black-Scholes-Merton prices eight at a time, for the array loops (src/pricing_lanes.cpp).
#pragma once

namespace nr::pricing::lanes {

// Whether this build and processor have the lanes (x86-64 with AVX2 and FMA).
bool available();

// Markets per call of prices.
constexpr int kWidth = 8;

// The prices of kWidth markets (S, K, r, tau, sigma, q, call as bsm_price takes them, inputs
// that bsm_price accepts), each the double bsm_price gives, in the lanes whose bit is set in
// the result (bit l for lane l); the other lanes are left to bsm_price.
unsigned prices(const double* S, const double* K, const double* r, const double* tau,
                const double* sigma, const double* q, const bool* call, double* price);

}  // namespace nr::pricing::lanes
