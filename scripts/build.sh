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
# A folder configured earlier keeps the generator it was made with (CMake
# refuses to switch an existing cache); a new one is made for Ninja.
generator=(-G Ninja)
[ -f "$dir/CMakeCache.txt" ] && generator=()
cmake -S . -B "$dir" "${generator[@]}" "${flags[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
echo "$dir"
