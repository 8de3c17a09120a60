#!/bin/sh
# Builds Korvan in its release configuration and starts the program.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup-machine.sh
cmake --preset release
cmake --build --preset release
exec ./build/release/bin/korvan "$@"
