#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the setup engine on the sample
# medium in media/, with a machine state of its own under build/sample-machine.
# Without arguments the engine is started as the medium's launcher starts it
# ("--launch"); any arguments given replace that.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
root="$PWD/build/sample-machine"
mkdir -p "$root"
export QUENMARK_MACHINE_ROOT="$root"
export CHANNEL_INSTALLDIR="$root"
mkdir -p "$root/WorkArea"
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--launch)
cd media
set +e
"$OLDPWD/build/bin/pranzel" "${args[@]}" </dev/null
rc=$?
set -e
echo "pranzel exit code: $rc (log: $root/WorkArea/dvcore.log)"
