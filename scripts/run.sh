#!/bin/sh
# Builds the two programs of Korvan in its release configuration (not the test suites, which
# ./scripts/test.sh builds) and starts the program.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup-machine.sh
cmake --preset release
cmake --build --preset release --target korvan korvan-convert
exec ./build/release/bin/korvan "$@"
