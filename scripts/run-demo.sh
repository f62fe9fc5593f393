#!/usr/bin/env bash
# The main job: builds everything, runs every plug-in on a worked example
# through the embedded host, then the Octave example, which uses the kernels
# as toolbox script code does and checks each step against Octave itself.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/examples/velmora_demo
OPENBLAS_NUM_THREADS=1 octave-cli --no-gui --norc --no-history --no-window-system -q \
  examples/octave_demo.m
