"""Print every scalar function's result, as hex floats, on a fixed grid of arguments that
includes zeros of both signs, subnormals, huge values, infinities and NaN.

Two builds of the module give the same output exactly when they give the same doubles:
tools/wheel.sh compares the repaired wheel with the ordinary source build this way.
"""

import pathlib
import random
import sys

# The tests' reading of the module: its functions and each parameter's annotation.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
from support import all_functions, is_count, is_list, parameters  # noqa: E402

SPECIAL = [0.0, -0.0, 5e-324, -5e-324, 1e-300, 0.5, 1.0, -1.0, 2.0, 1e308, -1e308,
           float("inf"), float("-inf"), float("nan"), 0.05, -0.2, 100.0, 12.5]  # fmt: skip
CALLS_PER_FUNCTION = 2000


def argument(annotation, rng):
    if is_count(annotation):
        return rng.choice([-12, -1, 0, 1, 2, 4, 12, 365])
    if is_list(annotation):
        return [rng.choice(SPECIAL + [rng.uniform(0.1, 200)]) for _ in range(rng.randrange(6))]
    return rng.choice(SPECIAL + [rng.uniform(-3, 3), rng.uniform(-1e3, 1e3)])


def show(result):
    if isinstance(result, tuple):
        return " ".join(show(x) for x in result)
    return str(result) if isinstance(result, bool) else float(result).hex()


def main():
    rng = random.Random(2026)
    for function in all_functions():
        annotations = [annotation for _, annotation, _ in parameters(function)]
        name = f"{function.__module__.removeprefix('pynumerra.')}.{function.__name__}"
        for _ in range(CALLS_PER_FUNCTION):
            args = [argument(a, rng) for a in annotations]
            try:
                result = show(function(*args))
            except (ValueError, TypeError) as error:
                result = f"{type(error).__name__}: {error}"
            print(f"{name}{tuple(args)} {result}")


if __name__ == "__main__":
    main()
