#!/usr/bin/env bash
# Build the bare core with tools/grid.cpp for x86-64 (the system compiler) and for aarch64
# (zig's clang against glibc, run under Debian's qemu-aarch64), call both on the grid of
# tools/results.py, and print how many results differ, per family: in value, and in the sign
# of a NaN alone (an invalid operation gives -nan on x86-64 and nan on aarch64). Nonzero exit
# if a price differs in value: the pricing family computes in IEEE arithmetic alone.
# Needs qemu-user and libc6-arm64-cross (apt-get) and the ziglang package (pip).
# Usage: tools/portability.sh [family ...]     (only those families' calls; PYTHON selects
#        an interpreter with pynumerra and ziglang)
set -euo pipefail
cd "$(dirname "$0")/.."
python=${PYTHON:-python3.12}
out=build/portability
mkdir -p "$out"
mapfile -t sources < <(find src -maxdepth 1 -name '*.cpp' ! -name main.cpp | sort)
flags=(-O3 -std=c++17 -ffp-contract=off -fno-fast-math -Iinclude -Isrc)

"$python" tools/results.py --grid >"$out/grid.txt"
if [ $# -gt 0 ]; then
  pattern=$(printf '^%s\\.|' "$@")
  grep -E "${pattern%|}" "$out/grid.txt" >"$out/chosen.txt" || true
  mv "$out/chosen.txt" "$out/grid.txt"
fi
g++ "${flags[@]}" tools/grid.cpp "${sources[@]}" -o "$out/grid-x86_64" &
native=$!
"$python" -m ziglang c++ -target aarch64-linux-gnu.2.28 "${flags[@]}" tools/grid.cpp \
  "${sources[@]}" -o "$out/grid-aarch64"
wait "$native"
"$out/grid-x86_64" <"$out/grid.txt" >"$out/x86_64.txt"
qemu-aarch64 -L /usr/aarch64-linux-gnu "$out/grid-aarch64" <"$out/grid.txt" >"$out/aarch64.txt"

"$python" - "$out/x86_64.txt" "$out/aarch64.txt" <<'PY'
import collections, sys
here, there = (open(path).read().splitlines() for path in sys.argv[1:])
assert len(here) == len(there), (len(here), len(there))
calls, values, nan_signs = (collections.Counter() for _ in range(3))
for a, b in zip(here, there):
    family = a.split(".", 1)[0]
    calls[family] += 1
    if a != b:
        same_but_sign = a.replace("-nan", "nan") == b.replace("-nan", "nan")
        (nan_signs if same_but_sign else values)[family] += 1
print("| family | calls | differing values on aarch64 | differing NaN signs |")
print("|---|---|---|---|")
for family in calls:
    print(f"| {family} | {calls[family]:,} | {values[family]:,} | {nan_signs[family]:,} |")
sys.exit(1 if values["pricing"] else 0)
PY
