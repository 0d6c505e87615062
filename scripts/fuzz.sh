#!/usr/bin/env bash
# Builds the libFuzzer targets apart from the main build (clang, address and undefined-behaviour
# sanitizers, in build-fuzz/) and runs each for SECONDS (default 60) on a copy of its seed corpus.
# Findings (crash-*, leak-*, timeout-*) land in build-fuzz/findings/<target>/; the corpus grown
# by the run in build-fuzz/corpus/<target>/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
"$(dirname "$0")/deps.sh"
seconds="${1:-60}"
shift || true
cmake -S . -B build-fuzz -G Ninja -DVELTOR_FUZZERS=ON -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "${JOBS:-2}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(requestdecoder jetparser jettranslator)
fi
status=0
for t in "${targets[@]}"; do
    seeds=tests/fuzz/corpus/$t
    [[ $t == jet* ]] && seeds=tests/fuzz/corpus/jet
    mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
    echo "== $t: ${seconds}s"
    if ! build-fuzz/bin/fuzz_"$t" "build-fuzz/corpus/$t" "$seeds" -max_total_time="$seconds" -timeout=10 \
        -artifact_prefix="build-fuzz/findings/$t/" -print_final_stats=1; then
        status=1
    fi
done
exit $status
