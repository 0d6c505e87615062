#!/usr/bin/env bash
# A short, repeatable libFuzzer run for the test command: the seed corpus, then RUNS inputs made
# from it. New inputs go to WORKDIR (never into the seed corpus); a crash, leak or hang fails.
#   regress.sh FUZZER CORPUS WORKDIR RUNS
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3 runs=$4
rm -rf "$work"
mkdir -p "$work/new" "$work/artifacts"
exec "$fuzzer" "$work/new" "$corpus" -runs="$runs" -seed=1 -timeout=10 -max_total_time=60 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1
