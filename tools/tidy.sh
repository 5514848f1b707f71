#!/usr/bin/env bash
# clang-tidy over the core's sources with the checks of .clang-tidy, from a compile database
# of the plain C++ build (CLANG_TIDY selects the binary, default clang-tidy).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/tidy -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
# The sources of the nr target (src/main.cpp, the module, needs Python's headers).
sources=$(find src -maxdepth 1 -name '*.cpp' ! -name main.cpp | sort)
# shellcheck disable=SC2086
"${CLANG_TIDY:-clang-tidy}" -p build/tidy --quiet $sources
