"""Exact references for rates of return: every real root of a present value at 50 digits."""

import mpmath as mp

mp.mp.dps = 50
NoConvergence = mp.libmp.libhyper.NoConvergence


def real_roots(values):
    """Every rate r > -1 at which the present value of values is zero, at 50 digits."""
    roots = mp.polyroots([mp.mpf(v) for v in values], maxsteps=500, extraprec=500, asc=True)
    return [1 / mp.re(x) - 1 for x in roots if abs(mp.im(x)) < mp.mpf(10) ** -40 and mp.re(x) > 0]


def closest_to_zero(roots):
    """Of two at the same distance, the positive one."""
    return min(roots, key=lambda r: (abs(r), -r))
