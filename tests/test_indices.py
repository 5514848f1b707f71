"""Stock index levels: left-to-right sums, ratios divided out first, one root at the end."""

import math

import pytest

from pynumerra import equity

from support import same_double

INF, NAN = math.inf, math.nan


@pytest.mark.parametrize(
    "function, args, expected",
    [
        (equity.index_price_weighted, ([10, 20, 30], 3), 20.0),
        (equity.index_price_weighted, ([], 3), 0.0),
        (equity.index_price_weighted, ([], -3), -0.0),
        (equity.index_price_weighted, ([], 0), NAN),
        (equity.index_price_weighted, ([1, -5], 0), -INF),
        (equity.index_price_weighted, ([1, NAN], 2), NAN),
        (equity.index_cap_weighted, (100, [150, 250], [100, 100]), 200.0),
        (equity.index_cap_weighted, (100, [150, 250], [100, 100], 200), 100.0),
        (equity.index_cap_weighted, (100, [150, 250], [50, 50, 50, 50]), 200.0),
        (equity.index_cap_weighted, (100, [], []), NAN),
        (equity.index_cap_weighted, (100, [5], [], 0), INF),
        (equity.index_cap_weighted, (100, [5], [5], NAN), NAN),
        (equity.index_value_line_geo, (100, [2, 8], [1, 1]), 400.0),
        (equity.index_value_line_arith, (100, [2, 8], [1, 1]), 500.0),
        (equity.index_value_line_geo, (100, [], []), 100.0),
        (equity.index_value_line_geo, (NAN, [], [1]), NAN),
        (equity.index_value_line_arith, (100, [], [1, 2]), NAN),
        (equity.index_value_line_geo, (100, [3], [2]), 150.0),
        (equity.index_value_line_arith, (100, [3], [2]), 150.0),
        (equity.index_value_line_geo, (100, [-3], [2]), -150.0),
        (equity.index_value_line_geo, (100, [-3, 1], [2, 1]), NAN),
        (equity.index_value_line_geo, (100, [1, 1], [0, 1]), INF),
        (equity.index_value_line_arith, (100, [0, 1], [0, 1]), NAN),
        (equity.index_value_line_arith, (100, [1, 1], [-0.0, 1]), -INF),
    ],
)
def test_worked_examples(function, args, expected):
    assert same_double(function(*args), expected)


def test_sums_run_left_to_right_from_zero():
    # Left to right this is 1.0; reversed or pairwise it is 0.0, compensated 2.0.
    values = [1e16, 1.0, -1e16, 1.0]
    assert equity.index_price_weighted(values, 1) == 1.0
    assert equity.index_cap_weighted(3.0, values, [1.0]) == 3.0
    # J is added to the finished sum: 1 + 1 + 1e16 - 1e16 = 2. Starting the sum at J
    # would lose both ones and divide by zero.
    assert equity.index_cap_weighted(1.0, [1.0], [1.0, 1.0, 1e16], -1e16) == 0.5


def test_geometric_index_divides_each_ratio_and_takes_one_root():
    now, prev, level = [3.1, 7.7, 0.9], [2.3, 5.9, 1.1], 123.4
    product = 1.0
    for a, b in zip(now, prev):
        product = product * (a / b)
    assert equity.index_value_line_geo(level, now, prev) == math.pow(product, 1.0 / 3) * level


def test_arithmetic_index_divides_by_n_before_scaling():
    now, prev, level = [3.1, 7.7, 0.9], [2.3, 5.9, 1.1], 123.4
    total = 0.0
    for a, b in zip(now, prev):
        total = total + a / b
    assert equity.index_value_line_arith(level, now, prev) == level * (total / 3)


@pytest.mark.parametrize("ratio, expected", [(10.0, INF), (0.1, 0.0)])
def test_geometric_product_overflows_or_underflows_before_the_root(ratio, expected):
    assert equity.index_value_line_geo(100, [ratio] * 400, [1.0] * 400) == expected


@pytest.mark.parametrize("function", [equity.index_value_line_geo, equity.index_value_line_arith])
def test_longer_prices_prev_reads_only_the_paired_entries(function):
    assert function(100, [2, 8], [1, 1, 0, NAN]) == function(100, [2, 8], [1, 1])


@pytest.mark.parametrize("function", [equity.index_value_line_geo, equity.index_value_line_arith])
@pytest.mark.parametrize("prices_prev", [[], [1.0]])
def test_shorter_prices_prev_is_rejected(function, prices_prev):
    with pytest.raises(ValueError) as raised:
        function(100, [2, 8], prices_prev)
    assert str(raised.value) == "prices_prev must have at least as many entries as prices_now"
