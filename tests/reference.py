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
log = _c_function("log", 1)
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


def fv(rate, nper, pmt, pv, when=0):
    w = timing(when)
    if rate == 0.0:
        return -(pv + pmt * nper)
    growth = pow_(1.0 + rate, nper)
    return -(pv * growth + div(pmt * (1.0 + rate * w), rate) * (growth - 1.0))


def _annuity_factor(rate, nper, w, growth):
    return nper if rate == 0.0 else div((1.0 + rate * w) * (growth - 1.0), rate)


def pv(rate, nper, pmt, fv=0.0, when=0):
    w = timing(when)
    growth = pow_(1.0 + rate, nper)
    factor = _annuity_factor(rate, nper, w, growth)
    return div(-(fv + pmt * factor), growth)


def pmt(rate, nper, pv, fv=0.0, when=0):
    w = timing(when)
    growth = pow_(1.0 + rate, nper)
    factor = _annuity_factor(rate, nper, w, growth)
    return div(-(fv + pv * growth), factor)


def nper(rate, pmt, pv, fv=0.0, when=0):
    w = timing(when)
    if rate == 0.0:
        return div(-(fv + pv), pmt)
    z = div(pmt * (1.0 + rate * w), rate)
    return div(log(div(z - fv, pv + z)), log(1.0 + rate))


def ipmt(rate, per, nper, pv, fv=0.0, when=0):
    w = timing(when)
    require(per < 1.0, "per must be at least 1")
    total = pmt(rate, nper, pv, fv, when)
    interest = globals()["fv"](rate, per - 1.0, total, pv, when) * rate
    if w == 1.0:
        return 0.0 if per == 1.0 else div(interest, 1.0 + rate)
    return interest


def ppmt(rate, per, nper, pv, fv=0.0, when=0):
    interest = ipmt(rate, per, nper, pv, fv, when)
    return pmt(rate, nper, pv, fv, when) - interest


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
        "values must hold a positive and a negative value",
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
    require(any(d < days[0] for d in days), "dates must not precede the first date")
    base = 1.0 + rate
    total = 0.0
    for value, day in zip(values, days, strict=True):
        total = total + div(value, pow_(base, (day - days[0]) / 365.0))
    return total
