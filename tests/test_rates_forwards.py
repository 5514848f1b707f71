"""Compounding, rolling, rate conversions and forward prices."""

import math

import pytest

from pynumerra import forwards, rates

from support import same_double

INF, NAN = math.inf, math.nan


@pytest.mark.parametrize(
    "function, args, expected",
    [
        (rates.compound_discrete, (100, 0.05, 12, 2), math.pow(1.0 + 0.05 / 12, 24.0) * 100),
        (rates.compound_discrete, (100, 0.05, -1, 1), math.pow(0.95, -1.0) * 100),
        (rates.compound_discrete, (100, 0.05, 1, 0.5), math.pow(1.05, 0.5) * 100),
        (rates.compound_discrete, (100, 0.05, 0, 7), 100.0),
        (rates.compound_discrete, (100, 0.0, 0, 7), 100.0),
        (rates.compound_discrete, (100, NAN, 0, 7), 100.0),
        (rates.compound_discrete, (100, 0.05, 0, INF), NAN),
        (rates.compound_discrete, (100, 0.0, 12, NAN), 100.0),
        (rates.compound_discrete, (100, 0.05, 12, 0.0), 100.0),
        (rates.compound_discrete, (100, -2.0, 1, 0.5), NAN),  # negative base, fractional power
        (rates.compound_discrete, (100, -2.0, 1, 3.0), -100.0),
        (rates.compound_discrete, (100, -1.0, 1, -1.0), INF),  # zero base, negative power
        (rates.nominal_to_continuous, (0.05, 2), math.log(0.05 / 2 + 1.0) * 2),
        (rates.nominal_to_continuous, (0.05, 0), NAN),
        (rates.nominal_to_continuous, (-2.0, 2), -INF),
        (rates.nominal_to_continuous, (2.0, -2), INF),
        (rates.nominal_to_continuous, (-3.0, 2), NAN),
        (rates.continuous_to_nominal, (0.05, 2), (math.exp(0.05 / 2) - 1.0) * 2),
        (rates.continuous_to_nominal, (0.05, 0), NAN),
        (rates.continuous_to_nominal, (-0.05, 0), -0.0),
        (rates.roll_back_cont, (100, 0.05, 2), math.exp(-0.1) * 100),
        (rates.compound_continuous, (100, 1000, 1), INF),
        (rates.compound_continuous, (0, 1000, 1), NAN),  # inf * 0
        (forwards.forward_price_with_div, (100, 100, 0.05, 1), 0.0),
        (forwards.forward_price_cont_yield, (100, 0.3, 0.3, 2), 100.0),
        (
            forwards.forward_price_cont_yield,
            (100, 0.07, 0.03, 2),
            math.exp((0.07 - 0.03) * 2) * 100,
        ),
    ],
)
def test_worked_examples(function, args, expected):
    assert same_double(function(*args), expected)


def test_approximate_textbook_values():
    assert rates.compound_discrete(100, 0.05, 12, 2) == pytest.approx(110.4941336, abs=1e-7)
    assert rates.compound_discrete(100, 0.05, -1, 1) == pytest.approx(105.2631579, abs=1e-7)
    assert rates.nominal_to_continuous(0.05, 2) == pytest.approx(0.0493852252, abs=1e-10)
    assert rates.continuous_to_nominal(0.05, 2) == pytest.approx(0.0506302410, abs=1e-10)


def test_conversions_are_not_log1p_or_expm1():
    # For a tiny rate the rounded 1.0 + x loses digits that log1p / expm1 would keep.
    x = 1e-10
    assert rates.nominal_to_continuous(x, 1) == math.log(x + 1.0) != math.log1p(x)
    assert rates.continuous_to_nominal(x, 1) == math.exp(x) - 1.0 != math.expm1(x)


@pytest.mark.parametrize(
    "p0, r, t", [(100, 0.05, 2), (-3.7, -0.2, 11.5), (1e300, 0.9, 1000), (5, NAN, 1)]
)
def test_three_names_for_one_expression(p0, r, t):
    expected = rates.compound_continuous(p0, r, t)
    assert same_double(rates.roll_forward_cont(p0, r, t), expected)
    assert same_double(forwards.forward_price_no_div(p0, r, t), expected)
    assert same_double(forwards.forward_price_with_div(p0, 0.0, r, t), expected)


@pytest.mark.parametrize(
    "function",
    [
        rates.compound_continuous,
        rates.roll_forward_cont,
        forwards.forward_price_no_div,
        rates.roll_back_cont,
    ],
)
def test_zero_rate_or_zero_time_returns_the_value(function):
    assert function(123.25, 0.0, 7.0) == 123.25
    assert function(123.25, 0.07, 0.0) == 123.25


def test_rate_difference_is_formed_before_it_multiplies_tau():
    S, r, q, tau = 1.0, 0.1, 0.3, 3.0  # (r - q) * tau != r * tau - q * tau in doubles
    assert (r - q) * tau != r * tau - q * tau
    assert forwards.forward_price_cont_yield(S, r, q, tau) == math.exp((r - q) * tau)


def test_round_trips_within_rounding():
    assert rates.roll_back_cont(rates.roll_forward_cont(123.4, 0.05, 3.0), 0.05, 3.0) == (
        pytest.approx(123.4, rel=4e-16)
    )
    for m in (1, 2, 12, 365):
        assert rates.continuous_to_nominal(rates.nominal_to_continuous(0.05, m), m) == (
            pytest.approx(0.05, rel=1e-12)
        )
