"""Write tests/data/irr_roots.jsonl: random cash flows and, for each, the rate r > -1 closest to
zero at which their present value is zero, from mpmath's polynomial roots at 50 digits (null
where there is none). The roots cost far more than the irr calls they check, so they are
computed once, here; run this again only to change the cases.

    python tools/irr_roots.py
"""

import json
import pathlib
import random
import sys

import mpmath as mp

# The tests' exact roots.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
from exact_roots import NoConvergence, closest_to_zero, real_roots  # noqa: E402

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "tests" / "data" / "irr_roots.jsonl"


def flows_with_sign_changes(rng, changes):
    signs, sign = [], rng.choice([-1, 1])
    length = rng.randrange(changes + 1, changes + 9)
    places = sorted(rng.sample(range(1, length), changes))
    for i in range(length):
        if i in places:
            sign = -sign
        signs.append(sign)
    return [s * rng.uniform(1, 100) for s in signs]


def case(values):
    """The flows as hex floats and their root closest to zero, or None; None for the case
    itself when mpmath does not converge."""
    try:
        roots = real_roots(values)
    except NoConvergence:
        return None
    root = mp.nstr(closest_to_zero(roots), 50) if roots else None
    return {"values": [v.hex() for v in values], "root": root}


def few_sign_changes(changes, wanted=60):
    """Flows with `changes` sign changes, until `wanted` of them have a root."""
    rng = random.Random(changes)
    cases = []
    while sum(c["root"] is not None for c in cases) < wanted:
        found = case(flows_with_sign_changes(rng, changes))
        if found is not None:
            cases.append(found)
    return cases


def many_sign_changes():
    rng = random.Random("many")
    flows = [[rng.uniform(-100, 100) for _ in range(30)] for _ in range(20)]
    return [c for c in map(case, flows) if c is not None]


def main():
    data = {
        "few_sign_changes": {str(n): few_sign_changes(n) for n in (1, 2, 3, 4, 5)},
        "many_sign_changes": many_sign_changes(),
    }
    # One case a line, so that a change of cases reads as a diff of lines.
    lines = []
    for group, cases in [(f"few_sign_changes {n}", c) for n, c in data["few_sign_changes"].items()]:
        lines += [json.dumps({"group": group, **c}) for c in cases]
    lines += [json.dumps({"group": "many_sign_changes", **c}) for c in data["many_sign_changes"]]
    OUTPUT.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
