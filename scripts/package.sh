#!/usr/bin/env bash
# Builds the programs when needed and makes the Debian packages veltor-server and veltor-client
# in build/packages/. Install them with: sudo apt install ./build/packages/veltor-*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
"$(dirname "$0")/deps.sh"
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build build --target appserver jetsql_tool client -j "${JOBS:-2}"
(cd build && cpack)
ls -l build/packages/*.deb
