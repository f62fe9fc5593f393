#!/usr/bin/env bash
# The main job: builds everything, then runs every plug-in on its worked
# example through the embedded host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/examples/velmora_demo
