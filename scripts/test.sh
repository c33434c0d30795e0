#!/usr/bin/env bash
# Sets up, builds and runs every test; GL tests draw in windows on a virtual X server. Then
# runs them all again built with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize),
# where the first finding or leak of ours fails the test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYVANE_SANITIZE=ON
cmake --build build-sanitize --parallel "$(nproc)"
xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" --timeout 600
