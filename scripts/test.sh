#!/bin/sh
# Builds Korvan and runs every test: the release configuration with every compiler warning an
# error (the ci preset), then the geodesy, settings and batch-tool suites again with
# AddressSanitizer and UndefinedBehaviorSanitizer (the sanitize preset, without the windows).
set -eu
cd "$(dirname "$0")/.."
./scripts/setup-machine.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
