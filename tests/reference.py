"""Every formula of the library written out again in plain Python, step by step in the same
order, as an oracle for bit-exact comparison over the whole double range.

Python's float division raises on a zero divisor and math.exp/pow/log raise on overflow or
outside their domain; the helpers here give the IEEE 754 results instead, and exp, log and
pow are the very functions of the C math library that the module calls.
"""

import ctypes
import ctypes.util
import math

_libm = ctypes.CDLL(ctypes.util.find_library("m"))


def _c_function(name, arity):
    function = getattr(_libm, name)
    function.restype = ctypes.c_double
    function.argtypes = [ctypes.c_double] * arity
    return function


exp = _c_function("exp", 1)
expm1 = _c_function("expm1", 1)
log = _c_function("log", 1)
log1p = _c_function("log1p", 1)
pow_ = _c_function("pow", 2)


def div(a, b):
    try:
        return a / b
    except ZeroDivisionError:
        if math.isnan(a) or a == 0.0:
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)


def running_sum(values):
    total = 0.0
    for value in values:
        total = total + value
    return total


def positive_part(x, y):
    return x - y if x > y else 0.0


def discounted(dividends, base):
    total = 0.0
    for t, dividend in enumerate(dividends, start=1):
        total = total + div(dividend, pow_(base, float(t)))
    return total


def require(failed, message):
    if failed:
        raise ValueError(message)


# --- equity ------------------------------------------------------------------------------


def market_cap(shares_outstanding, price):
    return shares_outstanding * price


def ownership_fraction(shares_owned, shares_outstanding):
    require(shares_outstanding <= 0.0, "shares_outstanding must be > 0")
    return div(shares_owned, shares_outstanding)


def return_simple(Pt, Pt_prev):
    require(Pt_prev == 0.0, "Previous price must be nonzero")
    return div(Pt, Pt_prev) - 1.0


def index_price_weighted(prices, D):
    return div(running_sum(prices), D)


def index_cap_weighted(prev_index, caps_now, caps_prev, J=0.0):
    return div(running_sum(caps_now), running_sum(caps_prev) + J) * prev_index


PAIRING = "prices_prev must have at least as many entries as prices_now"


def index_value_line_geo(prev_index, prices_now, prices_prev):
    require(len(prices_prev) < len(prices_now), PAIRING)
    product = 1.0
    for now, prev in zip(prices_now, prices_prev):
        product = product * div(now, prev)
    return pow_(product, div(1.0, float(len(prices_now)))) * prev_index


def index_value_line_arith(prev_index, prices_now, prices_prev):
    require(len(prices_prev) < len(prices_now), PAIRING)
    total = running_sum(div(now, prev) for now, prev in zip(prices_now, prices_prev))
    return prev_index * div(total, float(len(prices_now)))


def profit_simple(S0, ST, r, tau):
    return ST - exp(r * tau) * S0


def profit_with_costs(S0, ST, r, tau, D_tau, C0):
    return (ST + D_tau) - exp(r * tau) * C0


def ddm_single_period(D1, S1, r):
    return div(D1 + S1, r + 1.0)


def ddm_multi_period(dividends, ST, r):
    base = r + 1.0
    present_value = discounted(dividends, base)
    return div(ST, pow_(base, float(len(dividends)))) + present_value


def ddm_infinite(dividends, r):
    return discounted(dividends, r + 1.0)


def cost_of_equity(D1, S1, S0):
    require(S0 == 0.0, "S0 must be nonzero")
    return div(D1 + S1, S0) - 1.0


def ddm_gordon_growth(D1, r, g):
    require(g >= r, "g must be less than r")
    return div(D1, r - g)


# --- options -----------------------------------------------------------------------------


def payoff_call(ST, K):
    return positive_part(ST, K)


def payoff_put(ST, K):
    return positive_part(K, ST)


def payoff_asian_call(average_price, K):
    return positive_part(average_price, K)


def payoff_binomial_call(Su, Sd, K):
    return (positive_part(Su, K), positive_part(Sd, K))


def hedge_ratio_binomial(Cu, Cd, Su, Sd):
    return div(Cu - Cd, Su - Sd)


def loan_binomial(Cu, Cd, Su, Sd, r):
    h = div(Cu - Cd, Su - Sd)
    return div(h * Sd - Cd, r + 1.0)


def price_binomial_one_period(S0, Delta, B_hat, r, tau=1.0):
    return Delta * S0 - pow_(r + 1.0, tau) * B_hat


def price_risk_neutral_one_period(S0, Su, Sd, Cu, Cd, r, tau=1.0):
    d = div(Sd, S0)
    u = div(Su, S0)
    g = r * tau
    p = div(exp(g) - d, u - d)
    return ((1.0 - p) * Cd + p * Cu) * exp(-g)


def check_put_call_parity(C, P, S, K, r, tau, D=0.0, q=math.nan, tol=1e-08):
    if math.isnan(q):
        left, right = P + S, (C + D) + K * exp(-r * tau)
    else:
        left, right = P + S * exp(-q * tau), C + K * exp(-r * tau)
    return tol > abs(left - right)


def profit_call(ST, K, premium, r, tau):
    return positive_part(ST, K) - premium * exp(r * tau)


# --- forwards and rates ------------------------------------------------------------------


def forward_price_no_div(S, r, tau):
    return exp(r * tau) * S


def forward_price_with_div(S, D, r, tau):
    return (S - D) * exp(r * tau)


def forward_price_cont_yield(S, r, q, tau):
    return exp((r - q) * tau) * S


def compound_discrete(p0, r, m, years):
    md = float(m)
    return pow_(1.0 + div(r, md), md * years) * p0


def compound_continuous(p0, r, t):
    return exp(r * t) * p0


def roll_forward_cont(P_t, r, tau):
    return exp(r * tau) * P_t


def roll_back_cont(P_t, r, tau):
    return exp(-r * tau) * P_t


def nominal_to_continuous(R, m):
    return log(div(R, m) + 1.0) * m


def continuous_to_nominal(r, m):
    return (exp(div(r, m)) - 1.0) * m


# --- cash flows --------------------------------------------------------------------------

# rate, irr and xirr are roots, not closed forms: their own tests check them against
# high-precision roots.
ROOTS = {"rate", "irr", "xirr"}
EPOCH_ORDINAL = 719163  # date(1970, 1, 1).toordinal()


def timing(when):
    if isinstance(when, str):
        require(when not in ("end", "begin"), "when must be 0 or 'end', 1 or 'begin'")
        return 1.0 if when == "begin" else 0.0
    require(when not in (0, 1), "when must be 0 or 'end', 1 or 'begin'")
    return float(when)


def growth_and_less_one(rate, nper):
    if rate > -1.0:
        log_growth = nper * log1p(rate)
        growth_less_one = expm1(log_growth)
        growth = 1.0 + growth_less_one if log_growth >= 0.0 else exp(log_growth)
        return growth, growth_less_one
    growth = pow_(1.0 + rate, nper)
    return growth, growth - 1.0


def fv(rate, nper, pmt, pv, when=0):
    w = timing(when)
    if rate == 0.0:
        return -(pv + pmt * nper)
    _, growth_less_one = growth_and_less_one(rate, nper)
    factor = _annuity_factor(rate, nper, w, growth_less_one)
    return -((pv + pmt * factor) + pv * growth_less_one)


def _annuity_factor(rate, nper, w, growth_less_one):
    return nper if rate == 0.0 else div((1.0 + rate * w) * growth_less_one, rate)


def pv(rate, nper, pmt, fv=0.0, when=0):
    w = timing(when)
    growth, growth_less_one = growth_and_less_one(rate, nper)
    factor = _annuity_factor(rate, nper, w, growth_less_one)
    return div(-(fv + pmt * factor), growth)


def pmt(rate, nper, pv, fv=0.0, when=0):
    w = timing(when)
    growth, growth_less_one = growth_and_less_one(rate, nper)
    factor = _annuity_factor(rate, nper, w, growth_less_one)
    return div(-(fv + pv * growth), factor)


def nper(rate, pmt, pv, fv=0.0, when=0):
    w = timing(when)
    if rate == 0.0:
        return div(-(fv + pv), pmt)
    z = div(pmt * (1.0 + rate * w), rate)
    return div(log1p(div(-(fv + pv), pv + z)), log1p(rate))


def ipmt(rate, per, nper, pv, fv=0.0, when=0):
    w = timing(when)
    require(per < 1.0, "per must be at least 1")
    total = pmt(rate, nper, pv, fv, when)
    paid_growth, paid_less_one = growth_and_less_one(rate, per - 1.0)
    left_growth, left_less_one = growth_and_less_one(rate, nper - (per - 1.0))
    paid_factor = _annuity_factor(rate, per - 1.0, w, paid_less_one)
    left_factor = _annuity_factor(rate, nper - (per - 1.0), w, left_less_one)
    grown, paid_in, to_pay = pv * paid_growth, total * paid_factor, total * left_factor
    forward = (pv + paid_in) + pv * paid_less_one
    backward = div(-(fv + to_pay), left_growth)
    backward_cancels_less = abs(fv + to_pay) * (abs(grown) + abs(paid_in)) > abs(
        grown + paid_in
    ) * (abs(fv) + abs(to_pay))
    interest = -(backward if backward_cancels_less else forward) * rate
    if w == 1.0:
        return 0.0 if per == 1.0 else div(interest, 1.0 + rate)
    return interest


def ppmt(rate, per, nper, pv, fv=0.0, when=0):
    w = timing(when)
    require(per < 1.0, "per must be at least 1")
    if w == 1.0 and per == 1.0:
        return pmt(rate, nper, pv, fv, when)
    _, whole_less_one = growth_and_less_one(rate, nper)
    before_growth, _ = growth_and_less_one(rate, per - 1.0)
    part = div(-(fv + pv), _annuity_factor(rate, nper, 0.0, whole_less_one)) * before_growth
    return div(part, 1.0 + rate) if w == 1.0 else part


def npv(rate, values):
    base = 1.0 + rate
    total = 0.0
    for i, value in enumerate(values):
        total = total + div(value, pow_(base, float(i)))
    return total


def mirr(values, finance_rate, reinvest_rate):
    require(not all(math.isfinite(v) for v in values), "values must be finite")
    require(
        not (any(v > 0 for v in values) and any(v < 0 for v in values)),
        "values must hold a positive and a negative cash flow",
    )
    reinvest_base = 1.0 + reinvest_rate
    finance_base = 1.0 + finance_rate
    inflows = outflows = 0.0
    for i, value in enumerate(values):
        t = float(i)
        inflows = inflows + div(value if value > 0.0 else 0.0, pow_(reinvest_base, t))
        outflows = outflows + div(value if value < 0.0 else 0.0, pow_(finance_base, t))
    exponent = 1.0 / float(len(values) - 1)
    return pow_(div(abs(inflows), abs(outflows)), exponent) * reinvest_base - 1.0


def day_numbers(dates):
    return [d.toordinal() - EPOCH_ORDINAL for d in dates]


def xnpv(rate, values, dates):
    days = day_numbers(dates)
    require(len(days) != len(values), "dates must hold one date per value")
    require(any(abs(d) > 2**52 for d in days), "dates must lie within 2**52 days of 1970-01-01")
    require(any(d < days[0] for d in days), "dates must not precede the first date")
    base = 1.0 + rate
    total = 0.0
    for value, day in zip(values, days, strict=True):
        total = total + div(value, pow_(base, (day - days[0]) / 365.0))
    return total


# --- pricing -----------------------------------------------------------------------------
# The time value of a price is evaluated in long double: NumPy's longdouble is the same x87
# type, and erfcl and logl are called from the C math library with their full precision.

import numpy as np  # noqa: E402

LONG = np.longdouble


class _LongResult(ctypes.c_longdouble):
    """A subclass, so that ctypes hands the long double back as it is, not as a float."""


def _c_long_function(name):
    function = getattr(_libm, name)
    function.restype = _LongResult
    function.argtypes = [ctypes.c_longdouble]

    def call(value):
        result = function(ctypes.c_longdouble.from_buffer_copy(LONG(value).tobytes()))
        return np.frombuffer(bytes(result), dtype=LONG)[0]

    return call


erfc = _c_function("erfc", 1)
erfc_long = _c_long_function("erfcl")
log_long = _c_long_function("logl")
exp_long = _c_long_function("expl")
SQRT_HALF = math.sqrt(0.5)
SQRT_HALF_LONG = np.sqrt(LONG(0.5))
SQRT_TWO_PI_LONG = np.sqrt(LONG(2.0) * LONG("3.14159265358979323846264338327950288"))
SQRT_TWO_PI = math.sqrt(2.0 * 3.141592653589793)
# Implied volatilities are found by a search: their own tests check them.
ROOTS |= {"bsm_implied_volatility", "black76_implied_volatility"}


def sqrt(x):
    return math.nan if math.isnan(x) or x < 0 else math.sqrt(x)


def normal_cdf(z):
    return 0.5 * erfc(-z * SQRT_HALF)


def normal_density(z):
    return div(exp(-0.5 * z * z), SQRT_TWO_PI)


def check_market(S, S_message, K, tau, sigma=0.0):
    require(S <= 0.0, S_message)
    require(K <= 0.0, "K must be positive")
    require(tau < 0.0, "tau must not be negative")
    require(sigma < 0.0, "sigma must not be negative")


def normal_cdf_long(z):
    return LONG(0.5) * erfc_long(-z * SQRT_HALF_LONG)


def time_value(lo, hi, s):
    a = log_long(hi / lo)
    h = -a / LONG(s)
    t = LONG(0.5) * LONG(s)
    if not (-h > LONG(4.0) * t):
        return lo * normal_cdf_long(h + t) - hi * normal_cdf_long(h - t)
    below = normal_cdf_long(h)
    if below == 0:
        return LONG(0.0)
    t2 = t * t
    previous = below
    if h >= LONG(-6.0):
        current = exp_long(LONG(-0.5) * h * h) / SQRT_TWO_PI_LONG + h * below
    else:
        u = -h
        ratio = LONG(0.0)
        for n in range(8 + int(LONG(1500.0) / (u * u)), 0, -1):
            ratio = LONG(n) / (u + ratio)
        current = below * ratio
    power = t
    total = current * power
    for k in range(1, 200, 2):
        following = h * current + LONG(k) * previous
        current = h * following + LONG(k + 1) * current
        previous = following
        power = (power * t2) / LONG((k + 1) * (k + 2))
        term = current * power
        total = total + term
        if term <= total * LONG("1e-21"):
            break
    return np.sqrt(lo * hi) * ((LONG(2.0) * exp_long(LONG(-0.5) * t2)) * total)


def black_price(Sq, Kr, s, call):
    with np.errstate(all="ignore"):
        time = LONG(0.0)
        if s != 0.0:
            lo = LONG(Sq if Sq < Kr else Kr)
            hi = LONG(Kr if Sq < Kr else Sq)
            time = time_value(lo, hi, s)
        intrinsic = LONG(Sq) - LONG(Kr) if call else LONG(Kr) - LONG(Sq)
        intrinsic = LONG(0.0) if intrinsic < 0 else intrinsic
        return float(intrinsic + time)


def bsm_price(S, K, r, tau, sigma, q=0.0, call=True):
    check_market(S, "S must be positive", K, tau, sigma)
    Sq = S * exp(-q * tau)
    Kr = K * exp(-r * tau)
    return black_price(Sq, Kr, sigma * sqrt(tau), call)


def black76_price(F, K, r, tau, sigma, call=True):
    check_market(F, "F must be positive", K, tau, sigma)
    discount = exp(-r * tau)
    return black_price(F * discount, K * discount, sigma * sqrt(tau), call)


def moneyness(S, K, r, tau, sigma, q):
    check_market(S, "S must be positive", K, tau, sigma)
    Sq = S * exp(-q * tau)
    Kr = K * exp(-r * tau)
    s = sigma * sqrt(tau)
    x = log(div(Sq, Kr))
    d1 = 0.0 if s == 0.0 and x == 0.0 else div(x, s) + 0.5 * s
    return Sq, Kr, s, d1, d1 - s


def bsm_delta(S, K, r, tau, sigma, q=0.0, call=True):
    _, _, _, d1, _ = moneyness(S, K, r, tau, sigma, q)
    carry = exp(-q * tau)
    return carry * normal_cdf(d1) if call else -(carry * normal_cdf(-d1))


def bsm_gamma(S, K, r, tau, sigma, q=0.0):
    _, _, s, d1, _ = moneyness(S, K, r, tau, sigma, q)
    density = normal_density(d1)
    return 0.0 if density == 0.0 else div(exp(-q * tau) * density, S * s)


def bsm_vega(S, K, r, tau, sigma, q=0.0):
    Sq, _, _, d1, _ = moneyness(S, K, r, tau, sigma, q)
    return (Sq * normal_density(d1)) * sqrt(tau)


def bsm_theta(S, K, r, tau, sigma, q=0.0, call=True):
    Sq, Kr, _, d1, d2 = moneyness(S, K, r, tau, sigma, q)
    density = normal_density(d1)
    decay = 0.0 if density == 0.0 else div(-((Sq * density) * sigma), 2.0 * sqrt(tau))
    if call:
        return (decay - (r * Kr) * normal_cdf(d2)) + (q * Sq) * normal_cdf(d1)
    return (decay + (r * Kr) * normal_cdf(-d2)) - (q * Sq) * normal_cdf(-d1)


def bsm_rho(S, K, r, tau, sigma, q=0.0, call=True):
    _, Kr, _, _, d2 = moneyness(S, K, r, tau, sigma, q)
    carry = tau * Kr
    return carry * normal_cdf(d2) if call else -(carry * normal_cdf(-d2))


def binomial_price(S, K, r, tau, sigma, steps, q=0.0, call=True, american=False):
    check_market(S, "S must be positive", K, tau)
    require(sigma <= 0.0, "sigma must be positive")
    require(steps < 1, "steps must be at least 1")

    def payoff(asset):
        value = asset - K if call else K - asset
        return 0.0 if value < 0.0 else value

    if tau == 0.0:
        return payoff(S)
    dt = tau / float(steps)
    u = exp(sigma * sqrt(dt))
    d = div(1.0, u)
    drift = exp((r - q) * dt) - d
    p = 0.5 if u == d and drift == 0.0 else div(drift, u - d)
    require(
        p < 0.0 or p > 1.0,
        "steps is too small for these inputs: the up-move probability is outside [0, 1]",
    )
    discount = exp(-(r * dt))
    if math.isinf(u):
        carry, unit = (q, S) if call else (r, K)
        held = unit * exp(-(carry * tau))
        if not american:
            return held
        return max(payoff(S), max(unit * exp(-(carry * dt)), held))
    exponent = math.frexp(max(S, K))[1] - 1 if math.isfinite(max(S, K)) else 0
    S, K = math.ldexp(S, -exponent), math.ldexp(K, -exponent)
    n = steps
    asset = [S * pow_(d, float(n - i)) for i in range(n)]
    asset += [S * pow_(u, float(i - n)) for i in range(n, 2 * n + 1)]
    require(
        math.isinf(asset[-1]),
        "sigma * sqrt(tau * steps) is too large for the tree: its highest node overflows",
    )
    values = [payoff(asset[2 * j]) for j in range(n + 1)]
    for step in range(n - 1, -1, -1):
        for j in range(step + 1):
            held = ((1.0 - p) * values[j] + p * values[j + 1]) * discount
            if american:
                exercised = payoff(asset[2 * j + n - step])
                values[j] = exercised if held < exercised else held
            else:
                values[j] = held
    return math.ldexp(values[0], exponent)
