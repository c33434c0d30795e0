#!/usr/bin/env bash
# Sets up, builds and runs every test; GL tests draw in windows on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
