#!/usr/bin/env bash
# Builds everything for this machine's processor (so that any fused
# multiply-add the compiler were allowed to form would show) and runs every
# test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DVELMORA_ARCH=native
ctest --test-dir build --output-on-failure -j "$(nproc)"
