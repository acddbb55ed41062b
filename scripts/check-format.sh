#!/usr/bin/env bash
# Fails when a tracked .cpp or .h file is not laid out as .clang-format says.
# Mend with: clang-format -i <file>
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
