"""Option payoffs, the one-period binomial model, put-call parity and call profit."""

import math

import pytest

from pynumerra import options

from support import same_double

INF, NAN = math.inf, math.nan


@pytest.mark.parametrize(
    "function, args, expected",
    [
        (options.payoff_call, (110, 100), 10.0),
        (options.payoff_call, (100, 100), 0.0),
        (options.payoff_call, (90, 100), 0.0),
        (options.payoff_call, (NAN, 100), 0.0),
        (options.payoff_call, (110, NAN), 0.0),
        (options.payoff_call, (INF, INF), 0.0),
        (options.payoff_call, (INF, 100), INF),
        (options.payoff_call, (-0.0, 0.0), 0.0),
        (options.payoff_put, (90, 100), 10.0),
        (options.payoff_put, (100, 100), 0.0),
        (options.payoff_put, (NAN, 100), 0.0),
        (options.payoff_put, (90, NAN), 0.0),
        (options.payoff_put, (-INF, -INF), 0.0),
        (options.payoff_asian_call, (110, 100), 10.0),
        (options.payoff_asian_call, (NAN, 100), 0.0),
        (options.hedge_ratio_binomial, (20, 0, 120, 80), 0.5),
        (options.hedge_ratio_binomial, (20, 0, 100, 100), INF),
        (options.hedge_ratio_binomial, (0, 0, 100, 100), NAN),
        (options.loan_binomial, (10, 0, 110, 90, 0.0), 45.0),
        (options.loan_binomial, (10, 0, 110, 90, 0.05), 45.0 / 1.05),
        (options.loan_binomial, (10, 0, 100, 100, 0.05), INF),
        (options.price_binomial_one_period, (100, 0.5, 45.0, 0.0), 5.0),
        (
            options.price_binomial_one_period,
            (100, 0.5, 10.0, 0.10, 2.0),
            50 - math.pow(1.1, 2) * 10,
        ),
        (options.price_binomial_one_period, (100, 0.5, 10.0, NAN, 0.0), 40.0),
        (options.price_risk_neutral_one_period, (100, 120, 80, 20, 0, 0.0), 10.0),
        (options.price_risk_neutral_one_period, (0.0, 120, 80, 20, 0, 0.05), NAN),
        (options.profit_call, (90, 100, 5, 0.0, 1.0), -5.0),
        (options.profit_call, (110, 100, 5, 0.05, 1.0), 10 - 5 * math.exp(0.05)),
        (options.profit_call, (NAN, 100, 5, 0.0, 1.0), -5.0),
        (options.profit_call, (110, 100, 5, NAN, 1.0), NAN),
    ],
)
def test_worked_examples(function, args, expected):
    assert same_double(function(*args), expected)


@pytest.mark.parametrize(
    "args, expected",
    [
        ((120, 80, 100), (20.0, 0.0)),
        ((120, 110, 100), (20.0, 10.0)),
        ((90, 80, 100), (0.0, 0.0)),
        ((120, NAN, 100), (20.0, 0.0)),
        ((NAN, 110, NAN), (0.0, 0.0)),
    ],
)
def test_binomial_payoffs_are_decided_separately(args, expected):
    up, down = options.payoff_binomial_call(*args)
    assert same_double(up, expected[0]) and same_double(down, expected[1])


def test_payoff_is_positive_zero_never_negative_zero():
    # (x - y)+ never forms x - y when it would be zero or negative: no -0.0 slips through.
    for result in (
        options.payoff_call(-0.0, 0.0),
        options.payoff_put(0.0, -0.0),
        options.payoff_call(-5.0, -5.0),
    ):
        assert same_double(result, 0.0)


def test_replication_price_multiplies_b_hat_by_the_growth_factor():
    S0, delta, b_hat, r, tau = 101.3, 0.37, 12.9, 0.061, 1.7
    growth = math.pow(r + 1.0, tau)
    assert (
        options.price_binomial_one_period(S0, delta, b_hat, r, tau) == delta * S0 - growth * b_hat
    )
    assert options.price_binomial_one_period(S0, delta, b_hat, r) == delta * S0 - (r + 1.0) * b_hat


def test_risk_neutral_price_in_its_evaluation_order():
    S0, Su, Sd, Cu, Cd, r, tau = 97.0, 121.3, 83.1, 24.3, 0.7, 0.043, 0.83
    d, u, g = Sd / S0, Su / S0, r * tau
    p = (math.exp(g) - d) / (u - d)
    expected = ((1.0 - p) * Cd + p * Cu) * math.exp(-g)
    assert options.price_risk_neutral_one_period(S0, Su, Sd, Cu, Cd, r, tau) == expected
    assert options.price_risk_neutral_one_period(S0, Su, Sd, Cu, Cd, r) == (
        options.price_risk_neutral_one_period(S0, Su, Sd, Cu, Cd, r, 1.0)
    )


# --- put-call parity ---------------------------------------------------------------------

parity = options.check_put_call_parity
S = K = 100.0
R, Q, TAU, CALL = 0.05, 0.03, 1.0, 10.0
# The put that makes C + K exp(-r tau) = P + S exp(-q tau) hold with a dividend yield.
PUT = CALL + K * math.exp(-R * TAU) - S * math.exp(-Q * TAU)


@pytest.mark.parametrize(
    "kwargs, expected",
    [
        (dict(C=1.0, P=0.0, S=2.0, K=0.0, r=0.0, tau=1.0, tol=1.0), False),  # difference is tol
        (dict(C=1.0, P=0.0, S=2.0, K=0.0, r=0.0, tau=1.0, tol=1.0000001), True),
        (dict(C=1.0, P=1.0, S=2.0, K=2.0, r=0.0, tau=1.0), True),  # both sides exactly 3.0
        (dict(C=1.0, P=1.0, S=2.0, K=2.0, r=0.0, tau=1.0, tol=0.0), False),
        (dict(C=1.0, P=1.0, S=2.0, K=2.0, r=0.0, tau=1.0, tol=-1.0), False),
        (dict(C=1.0, P=1.0, S=2.0, K=2.0, r=0.0, tau=1.0, tol=NAN), False),
        (dict(C=1.0, P=1.0, S=2.0, K=2.0, r=NAN, tau=1.0, tol=INF), False),
        (dict(C=CALL, P=PUT, S=S, K=K, r=R, tau=TAU, q=Q), True),
        (dict(C=CALL, P=PUT, S=S, K=K, r=R, tau=TAU, q=Q, D=5.0), True),  # D unread with q
        (dict(C=CALL, P=PUT, S=S, K=K, r=R, tau=TAU), False),  # q left out: no yield
        (dict(C=CALL, P=PUT, S=S, K=K, r=R, tau=TAU, q=NAN), False),
        # (C + D) first: 1e16 + 1 rounds back to 1e16 twice; C + (D + K) would be 1e16 + 2.
        (dict(C=1e16, P=0.0, S=1e16, K=1.0, r=0.0, tau=1.0, D=1.0, tol=1.0), True),
    ],
)
def test_parity(kwargs, expected):
    assert parity(**kwargs) is expected


def test_parity_q_nan_given_is_the_same_as_left_out():
    for args in [(CALL, PUT, S, K, R, TAU), (1.0, 1.0, 2.0, 2.0, 0.0, 1.0)]:
        assert parity(*args, 0.0, NAN) is parity(*args)
