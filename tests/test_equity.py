"""Equity valuation and returns: formulas in their evaluation order, checks and messages."""

import math

import pytest

from pynumerra import equity

from support import same_double

INF, NAN = math.inf, math.nan


@pytest.mark.parametrize(
    "function, args, expected",
    [
        (equity.market_cap, (40, 2.5), 100.0),
        (equity.market_cap, (-40, 2.5), -100.0),
        (equity.ownership_fraction, (1, 4), 0.25),
        (equity.ownership_fraction, (6, 4), 1.5),
        (equity.ownership_fraction, (3, INF), 0.0),
        (equity.ownership_fraction, (3, NAN), NAN),
        # divide first, subtract 1.0 afterwards: (110 - 100) / 100 would give 0.1
        (equity.return_simple, (110, 100), 0.10000000000000009),
        (equity.return_simple, (1, -2), -1.5),
        (equity.return_simple, (1, NAN), NAN),
        (equity.profit_simple, (100, 110, 0, 5), 10.0),
        (equity.profit_simple, (100, 110, 0.05, 2), 110 - math.exp(0.1) * 100),
        (equity.profit_with_costs, (NAN, 105, 0, 1, 2, 101), 6.0),
        (equity.profit_with_costs, (1e300, 105, 0.03, 2, 2, 101), (105 + 2) - math.exp(0.06) * 101),
        (equity.ddm_single_period, (1, 20, 0.1), 19.09090909090909),
        (equity.ddm_single_period, (1, 20, -1), INF),
        (equity.ddm_multi_period, ([1, 1], 10, 0.1), 10.0),
        (equity.ddm_multi_period, ([], 7.5, NAN), 7.5),
        (equity.ddm_multi_period, ([], 7.5, -1), 7.5),
        (equity.ddm_infinite, ([], NAN), 0.0),
        (equity.ddm_infinite, ([1, 1], -3), -0.25),  # base -2: factors alternate in sign
        (equity.ddm_infinite, ([1, 1], -1), INF),
        (equity.cost_of_equity, (1, 20, 20), 0.050000000000000044),
        (equity.cost_of_equity, (1, 20, -20), -2.05),
        (equity.cost_of_equity, (1, 20, NAN), NAN),
        (equity.ddm_gordon_growth, (2, 0.1, 0.05), 40.0),
        (equity.ddm_gordon_growth, (2, NAN, 0.05), NAN),
        (equity.ddm_gordon_growth, (2, 0.1, NAN), NAN),
        (equity.ddm_gordon_growth, (2, INF, 0.05), 0.0),
    ],
)
def test_worked_examples(function, args, expected):
    assert same_double(function(*args), expected)


def test_discounting_divides_by_one_pow_per_period():
    # Each dividend over its own pow(b, t), then the terminal price over pow(b, n);
    # a running product of factors, or multiplying by reciprocals, rounds differently.
    dividends, ST, r = [0.7, 1.3, 2.9, 0.1, 5.5], 123.456, 0.0731
    b = r + 1.0
    pv = 0.0
    for t, dividend in enumerate(dividends, start=1):
        pv = pv + dividend / math.pow(b, t)
    assert equity.ddm_infinite(dividends, r) == pv
    assert equity.ddm_multi_period(dividends, ST, r) == ST / math.pow(b, 5) + pv


def test_profit_with_costs_ignores_S0():
    results = {equity.profit_with_costs(s0, 105.3, 0.04, 1.7, 2.2, 99.1) for s0 in (0, 1e9, NAN)}
    assert len(results) == 1


@pytest.mark.parametrize(
    "function, args, message",
    [
        (equity.ownership_fraction, (1, 0.0), "shares_outstanding must be > 0"),
        (equity.ownership_fraction, (1, -0.0), "shares_outstanding must be > 0"),
        (equity.ownership_fraction, (1, -3), "shares_outstanding must be > 0"),
        (equity.ownership_fraction, (1, -INF), "shares_outstanding must be > 0"),
        (equity.return_simple, (110, 0.0), "Previous price must be nonzero"),
        (equity.return_simple, (110, -0.0), "Previous price must be nonzero"),
        (equity.cost_of_equity, (1, 20, 0.0), "S0 must be nonzero"),
        (equity.cost_of_equity, (1, 20, -0.0), "S0 must be nonzero"),
        (equity.ddm_gordon_growth, (2, 0.1, 0.1), "g must be less than r"),
        (equity.ddm_gordon_growth, (2, 0.1, 0.2), "g must be less than r"),
        (equity.ddm_gordon_growth, (2, INF, INF), "g must be less than r"),
        (equity.ddm_gordon_growth, (NAN, 0.1, 0.1), "g must be less than r"),
    ],
)
def test_checks_raise_value_error_with_fixed_message(function, args, message):
    with pytest.raises(ValueError) as raised:
        function(*args)
    assert str(raised.value) == message
