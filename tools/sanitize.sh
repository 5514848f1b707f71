#!/usr/bin/env bash
# Build the module and the core with AddressSanitizer and UndefinedBehaviorSanitizer in a
# virtual environment of its own, and run the whole test suite against that build.
# Usage: tools/sanitize.sh [pytest arguments]     (PYTHON selects the interpreter)
set -euo pipefail
cd "$(dirname "$0")/.."
python=${PYTHON:-python3.12}
venv=.venv-sanitize

rm -rf "$venv"
"$python" -m venv "$venv"
"$venv/bin/pip" install --quiet \
  -C cmake.define.NUMERRA_SANITIZE=ON -C cmake.define.NUMERRA_WERROR=ON \
  -C cmake.build-type=RelWithDebInfo -C build-dir=build/sanitize '.[test]'

# The interpreter itself is not instrumented, so the ASan runtime must be loaded first, and
# libstdc++ with it so that ASan finds the __cxa_throw it wraps.
# Leak detection is off because CPython keeps its own objects alive at exit; leaks are
# measured by tests/test_leaks.py instead. A small quarantine keeps resident memory flat
# enough for that test. --capture=sys leaves file descriptor 2 alone, so that a report
# written as the process dies reaches the terminal.
cxx=${CXX:-c++}
LD_PRELOAD="$($cxx -print-file-name=libasan.so) $($cxx -print-file-name=libstdc++.so)" \
ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$venv/bin/python" -m pytest -p no:cacheprovider --capture=sys "$@"
