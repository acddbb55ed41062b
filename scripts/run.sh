#!/usr/bin/env bash
# Installs what is missing, builds the programs into build/bin and starts Quelvar.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF -DQV_WERROR=OFF >/dev/null
cmake --build build
exec build/bin/Quelvar "$@"
