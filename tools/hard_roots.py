"""Write tests/data/hard_roots.jsonl: the rates of return that are hardest to get to the last
bit, and each one's exact root closest to zero at 50 digits (of two at the same distance, the
positive one). Kinds: roots within 1e-300 of zero of either sign, exact ties, double and
triple roots, flows made from 2 to 5 chosen roots, flows of 10,000 values, and annuities at
rates near zero. Run this again only to change the cases:

    python tools/hard_roots.py

Each line is one case: its group, the arguments (values as hex floats, dated flows' days
since the first, or an annuity's nper, pmt, pv, fv and when) and the root as a decimal string.
"""

import json
import pathlib
import random
import sys

import mpmath as mp

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
from exact_roots import closest_to_zero, real_roots  # noqa: E402

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "tests" / "data" / "hard_roots.jsonl"


def present_value(values, r):
    return mp.fsum(mp.mpf(v) / (1 + r) ** k for k, v in enumerate(values))


def dated_value(values, days, r):
    return mp.fsum(mp.mpf(v) * mp.exp(-mp.mpf(d) / 365 * mp.log1p(r)) for v, d in zip(values, days))


def balance(nper, pmt, pv, fv, when, r):
    growth_less_one = mp.expm1(nper * mp.log1p(r))
    return pv * (1 + growth_less_one) + pmt * (1 + r * when) * growth_less_one / r + fv


def single_root(function, estimate, digits):
    """The root of a function with one sign change near estimate (> 0 or < 0), at `digits`
    digits: a bracket grown from estimate, then the Illinois form of regula falsi."""
    with mp.workdps(digits):
        near, far = mp.mpf(estimate) / 2, mp.mpf(estimate) * 2
        while function(near) * function(far) > 0:
            near, far = near / 2, far * 2
        f_near, f_far = function(near), function(far)
        while abs(far - near) > abs(near) * mp.mpf(10) ** -(digits - 15):
            x = far - f_far * (far - near) / (f_far - f_near)
            f_x = function(x)
            if f_x == 0:
                return x
            if f_x * f_far < 0:
                near, f_near = far, f_far
            else:
                f_near /= 2
            far, f_far = x, f_x
        return (near + far) / 2


def text(root):
    return mp.nstr(root, 50)


def record(group, values, root, **more):
    return {"group": group, "values": values, **more, "root": text(root)}


def hexes(values):
    return [float(v).hex() for v in values]


def polynomial(factors):
    """The coefficients, lowest power first, of the product of linear factors a + b x."""
    coefficients = [mp.mpf(1)]
    for a, b in factors:
        product = [mp.mpf(0)] * (len(coefficients) + 1)
        for k, c in enumerate(coefficients):
            product[k] += a * c
            product[k + 1] += b * c
        coefficients = product
    return coefficients


def tiny_roots(rng):
    """Integer flows summing to zero, with one tiny value after them: V(0) is that value, and
    the root about -V(0) / V'(0), from 1e-3 down to 1e-300, of either sign."""
    cases = []
    for exponent in (3, 15, 17, 40, 100, 200, 300):
        for sign in (1, -1):
            n = rng.randrange(2, 30)
            later = [rng.randrange(1, 500) for _ in range(n - 1)]
            values = [-float(sum(later))] + [float(v) for v in later]
            values.append(sign * rng.uniform(1, 9) * 10.0**-exponent)
            derivative = -sum(k * mp.mpf(v) for k, v in enumerate(values))
            root = single_root(
                lambda r, values=values: present_value(values, r),
                -mp.mpf(values[-1]) / derivative,
                exponent + 80,
            )
            cases.append(record("tiny roots", hexes(values), root))
            # the same flows on dates: days since the first
            days = [0] + sorted(rng.sample(range(1, 5000), len(values) - 1))
            dated_derivative = -sum(d * mp.mpf(v) for d, v in zip(days, values)) / 365
            root = single_root(
                lambda r, values=values, days=days: dated_value(values, days, r),
                -mp.mpf(values[-1]) / dated_derivative,
                exponent + 80,
            )
            cases.append(record("tiny dated roots", hexes(values), root, days=days))
    return cases


def ties():
    """Roots -1/m and 1/m exactly (m^2 - 2m^2 x + (m^2 - 1) x^2, x = 1 / (1 + r)), alone and
    with a farther root at r = 1 (times 2x - 1): the positive root wins."""
    cases = []
    for m in range(2, 12):
        pair = polynomial([(-m, m + 1), (-m, m - 1)])
        for coefficients in (pair, polynomial([(-m, m + 1), (-m, m - 1), (-1, 2)])):
            assert all(c == int(c) for c in coefficients)
            values = [float(c) for c in coefficients]
            cases.append(record("ties", hexes(values), mp.mpf(1) / m))
    return cases


def multiple_roots():
    """A double or triple root at r = 1/m exactly (the factor (m + 1) x - m squared or cubed),
    alone, with a simple root farther (r = 3: 4x - 1) and with one nearer (r = -1/(2m + 1):
    2m x - (2m + 1)), each with both signs."""
    cases = []
    for multiplicity, group in ((2, "double roots"), (3, "triple roots")):
        for m in (1, 2, 3, 4, 5, 7, 8, 10, 16, 100):
            touching = [(-m, m + 1)] * multiplicity
            for extra, root in (
                ([], mp.mpf(1) / m),
                ([(-1, 4)], mp.mpf(1) / m),
                ([(-(2 * m + 1), 2 * m)], -mp.mpf(1) / (2 * m + 1)),
            ):
                coefficients = polynomial(touching + extra)
                assert all(c == int(c) and abs(c) < 2**53 for c in coefficients)
                values = [float(c) for c in coefficients]
                for sign in (1, -1):
                    cases.append(record(group, hexes([sign * v for v in values]), root))
    return cases


def chosen_roots(rng):
    """Flows whose polynomial in x has 2 to 5 chosen roots r, rounded to doubles; the roots of
    the rounded flows."""
    cases = []
    for count in (2, 3, 4, 5):
        for _ in range(8):
            while True:
                roots = sorted(rng.uniform(-0.6, 3.0) for _ in range(count))
                if all(b - a > 0.05 for a, b in zip(roots, roots[1:])):
                    break
            scale = rng.uniform(10, 1000)
            coefficients = polynomial([(-1, 1 + mp.mpf(r)) for r in roots])
            values = [float(scale * c) for c in coefficients]
            found = real_roots(values)
            cases.append(record("chosen roots", hexes(values), closest_to_zero(found)))
    return cases


def long_flows(rng):
    """10,000 values, one sign change: whole amounts with an ordinary root, and with one near
    zero (the amounts sum to one); the same amounts on dates."""
    cases = []
    later = [float(rng.randrange(50, 150)) for _ in range(9_999)]
    for first, estimate in ((-0.5 * sum(later), 2e-4), (-(sum(later) - 1.0), 1e-10)):
        values = [first] + later
        root = single_root(lambda r, values=values: present_value(values, r), estimate, 60)
        cases.append(record("long flows", values, root))
        days = [0] + sorted(rng.randrange(1, 365 * 40) for _ in range(9_999))
        root = single_root(
            lambda r, values=values, days=days: dated_value(values, days, r), estimate, 60
        )
        cases.append(record("long dated flows", values, root, days=days))
    return cases


def annuities(rng):
    """Annuities with pv + pmt * nper exactly zero (whole amounts) and a tiny fv: the rate is
    near zero, from 1e-4 down to 1e-300, of either sign."""
    cases = []
    for exponent in (4, 10, 15, 30, 100, 250, 300):
        for sign in (1, -1):
            nper, when = rng.randrange(2, 400), rng.choice([0, 1])
            pmt = -float(rng.randrange(10, 1000))
            pv = -pmt * nper
            fv = sign * rng.uniform(1, 9) * 10.0**-exponent * pv
            slope = mp.mpf(pv) * nper + mp.mpf(pmt) * (mp.mpf(nper) * (nper - 1) / 2 + when * nper)
            root = single_root(
                lambda r, a=(nper, pmt, pv, fv, when): balance(*a, r) if r != 0 else mp.mpf(a[3]),
                -mp.mpf(fv) / slope,
                exponent + 80,
            )
            cases.append(
                {
                    "group": "annuities near zero",
                    "nper": nper,
                    "pmt": pmt,
                    "pv": pv,
                    "fv": fv.hex(),
                    "when": when,
                    "root": text(root),
                }
            )
    return cases


def main():
    rng = random.Random("hard roots")
    cases = (
        tiny_roots(rng)
        + ties()
        + multiple_roots()
        + chosen_roots(rng)
        + long_flows(rng)
        + annuities(rng)
    )
    OUTPUT.write_text("".join(json.dumps(c) + "\n" for c in cases))


if __name__ == "__main__":
    main()
