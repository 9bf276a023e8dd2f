#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the setup engine unattended on
# the sample medium (build/medium, made by the build from media/), in a
# machine state of its own under build/sample-machine (its installed-products
# store, registry and TEMP folder). The engine prints one line per install;
# then the script lists what the installed-products store holds.
#
# Without arguments the engine runs with "--silent" (every suitable tool of
# the medium's first product); any arguments given replace that, for example
#   scripts/run-sample.sh --silent ../../media/silent-sample.xml
# (a silent configuration file is named relative to build/medium).
# The machine state is kept between runs, so a second run finds the tools
# installed; remove build/sample-machine to start afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
build="$PWD/build"
root="$build/sample-machine"
mkdir -p "$root/temp" "$root/WorkArea"
export QUENMARK_MACHINE_ROOT="$root"
export TEMP="$root/temp"
export CHANNEL_INSTALLDIR="$root"
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--silent)

cd "$build/medium"
echo "== pranzel ${args[*]} (in $build/medium)"
set +e
bin/pranzel "${args[@]}" </dev/null
rc=$?
set -e
echo "== pranzel exit code: $rc (log: $root/WorkArea/dvcore.log, $TEMP/SilentWUBO.log)"
echo "== installed-products store ($root):"
"$build/bin/msireg" list
exit "$rc"
