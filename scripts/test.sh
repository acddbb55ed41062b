#!/usr/bin/env bash
# Installs what is missing, checks the layout and the include directions, builds everything
# under AddressSanitizer and UndefinedBehaviorSanitizer with warnings as errors, and runs
# every test. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Layout and include directions first: they fail in seconds, before any build.
scripts/check-format.sh
scripts/check-includes.sh
build=${QV_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_TESTS=ON -DQV_BENCH=ON -DQV_WERROR=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest -j "$(nproc)" --output-on-failure --timeout 300 "$@"
