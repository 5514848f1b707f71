"""Write src/tables.hpp: the constants and tables of the double-double functions
(src/double_double.hpp) and of the normal distribution (src/normal.hpp), each value at 60
digits split into a double and the double nearest the rest. Run it again only to change them:

    python tools/tables.py
"""

import pathlib

import mpmath as mp

mp.mp.dps = 60
OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "src" / "tables.hpp"

# The normal distribution's table: W(c) = exp(c^2 / 2) * N(-c) at c = k / 16, up to 54.
STEPS_PER_UNIT = 16
LAST_CENTER = 54
TERMS = 12  # V_0 to V_11
# log's table: 1 + j / 64 for j from -19 to 27 covers [2^-1/2, 2^1/2).
LOG_FIRST, LOG_LAST = -19, 27


def split(value):
    hi = float(value)
    return hi, float(value - mp.mpf(hi))


def double_double(value):
    hi, lo = split(value)
    return f"{{{hi.hex()}, {lo.hex()}}}"


def three_parts(value, first_bits):
    """value as a + b + c, a of first_bits bits (so that its products with small integers are
    exact), b and c the doubles nearest the rest."""
    a = mp.ldexp(
        mp.floor(mp.ldexp(value, first_bits - 1 - int(mp.floor(mp.log(value, 2))))),
        -(first_bits - 1 - int(mp.floor(mp.log(value, 2)))),
    )
    b = float(value - a)
    c = float(value - a - mp.mpf(b))
    return float(a), b, c


def scaled_normal_tail(c):
    return mp.exp(c * c / 2) * mp.erfc(c / mp.sqrt(2)) / 2


def taylor_row(k):
    """W's Taylor coefficients V_j = W^(j)(c) / j! at c = k / STEPS_PER_UNIT: V_0, V_1 and V_2
    as double-doubles, V_3 to V_11 as doubles."""
    c = mp.mpf(k) / STEPS_PER_UNIT
    v = [scaled_normal_tail(c)]
    v.append(c * v[0] - 1 / mp.sqrt(2 * mp.pi))
    for j in range(1, TERMS - 1):
        v.append((c * v[j] + v[j - 1]) / (j + 1))
    parts = [x for value in v[:3] for x in split(value)] + [float(x) for x in v[3:]]
    return "{" + ", ".join(x.hex() for x in parts) + "}"


def rows(values, per_line=1):
    lines = (values[i : i + per_line] for i in range(0, len(values), per_line))
    return ",\n".join("    " + ", ".join(line) for line in lines)


def main():
    ln2_64 = three_parts(mp.log(2) / 64, 32)
    exp2 = [double_double(mp.mpf(2) ** (mp.mpf(j) / 64)) for j in range(64)]
    inverses = [float(1 / (1 + mp.mpf(j) / 64)) for j in range(LOG_FIRST, LOG_LAST + 1)]
    logs = [double_double(-mp.log(mp.mpf(x))) for x in inverses]
    count = LAST_CENTER * STEPS_PER_UNIT + 1
    taylor = [taylor_row(k) for k in range(count)]
    text = f"""// Written by tools/tables.py: do not edit. Each double-double is {{hi, lo}}, hi the
// double nearest the value and lo the double nearest the rest.
// clang-format off
#pragma once

namespace nr::tables {{

// ln 2 as a double-double; ln 2 / 64 in three parts, the first of 32 bits.
inline constexpr double ln2[2] = {double_double(mp.log(2))};
inline constexpr double ln2_64[3] = {{{", ".join(x.hex() for x in ln2_64[:2])},
                                      {ln2_64[2].hex()}}};

// 2^(j/64), j from 0 to 63.
inline constexpr double exp2_64[64][2] = {{
{rows(exp2, 2)}}};

// For log: the double nearest 1 / (1 + j/64) and log(1 / that double), j from {LOG_FIRST} to
// {LOG_LAST} (index j + log_offset).
inline constexpr int log_offset = {-LOG_FIRST};
inline constexpr double log_inverse[{len(inverses)}] = {{
{rows([x.hex() for x in inverses], 4)}}};
inline constexpr double log_of_reciprocal[{len(logs)}][2] = {{
{rows(logs, 2)}}};

// 1 / sqrt(2 pi).
inline constexpr double inverse_sqrt_two_pi[2] = {double_double(1 / mp.sqrt(2 * mp.pi))};

// The Taylor coefficients V_j = W^(j)(c) / j! of W(u) = exp(u^2 / 2) N(-u), the normal
// distribution's tail over its density's exponential, at c = k / {STEPS_PER_UNIT}, k from 0 to
// {count - 1}: V_0, V_1, V_2 as double-doubles (hi, lo), then V_3 to V_{TERMS - 1}.
inline constexpr int normal_steps_per_unit = {STEPS_PER_UNIT};
inline constexpr int normal_last_center = {LAST_CENTER};
inline constexpr int normal_row = {TERMS + 3};
inline constexpr double normal_taylor[{count}][{TERMS + 3}] = {{
{rows(taylor, 1)}}};

}}  // namespace nr::tables
"""
    OUTPUT.write_text(text)


if __name__ == "__main__":
    main()
