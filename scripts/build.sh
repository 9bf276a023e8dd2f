#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=()
for arg in "$@"; do
  case "$arg" in
    --sanitize) dir=build-asan; flags+=(-DQUENMARK_SANITIZE=ON) ;;
    --bench) flags+=(-DQUENMARK_BENCH=ON) ;;
    *) echo "build.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
echo "$dir"
