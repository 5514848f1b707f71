"""Print every scalar function's result, as hex floats, on a fixed grid of arguments that
includes zeros of both signs, subnormals, huge values, infinities and NaN.

Two builds of the module give the same output exactly when they give the same doubles:
tools/wheel.sh compares the repaired wheel with the ordinary source build this way.
"""

import itertools
import random
import types

import pynumerra

SPECIAL = [0.0, -0.0, 5e-324, -5e-324, 1e-300, 0.5, 1.0, -1.0, 2.0, 1e308, -1e308,
           float("inf"), float("-inf"), float("nan"), 0.05, -0.2, 100.0, 12.5]  # fmt: skip


def arguments(annotation, rng):
    if annotation == "int":
        return rng.choice([-12, -1, 0, 1, 2, 4, 12, 365])
    value = rng.choice(SPECIAL + [rng.uniform(-3, 3), rng.uniform(-1e3, 1e3)])
    if annotation.startswith("collections.abc.Iterable"):
        return [rng.choice(SPECIAL + [rng.uniform(0.1, 200)]) for _ in range(rng.randrange(6))]
    return value


def show(result):
    if isinstance(result, tuple):
        return " ".join(show(x) for x in result)
    return str(result) if isinstance(result, bool) else float(result).hex()


def main():
    rng = random.Random(2026)
    for family, module in vars(pynumerra).items():
        if not isinstance(module, types.ModuleType) or family == "vectorized":
            continue
        for name, function in vars(module).items():
            if name.startswith("__"):
                continue
            line = function.__doc__.split("\n")[0]
            inside = line[line.index("(") + 1 : line.rindex(") -> ")]
            annotations = [
                p.split(": ", 1)[1].split(" = ")[0] for p in inside.split(", ") if ": " in p
            ]
            for _ in itertools.repeat(None, 2000):
                args = [arguments(a, rng) for a in annotations]
                try:
                    result = show(function(*args))
                except (ValueError, TypeError) as error:
                    result = f"{type(error).__name__}: {error}"
                print(f"{family}.{name}{tuple(args)} {result}")


if __name__ == "__main__":
    main()
