"""Bit-level comparison of doubles for results that the evaluation order fixes."""

import math


def same_double(actual: float, expected: float) -> bool:
    """True when both are NaN, or equal with the same sign (so 0.0 and -0.0 differ)."""
    if math.isnan(expected):
        return isinstance(actual, float) and math.isnan(actual)
    return (
        isinstance(actual, float)
        and actual == expected
        and math.copysign(1.0, actual) == math.copysign(1.0, expected)
    )
