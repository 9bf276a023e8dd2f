#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the setup engine on the sample
# medium in media/, with a machine state of its own under build/sample-machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
root="$PWD/build/sample-machine"
mkdir -p "$root"
export QUENMARK_MACHINE_ROOT="$root"
export CHANNEL_INSTALLDIR="$root"
mkdir -p "$root/WorkArea"
cd media
set +e
"$OLDPWD/build/bin/pranzel" "$@" </dev/null
rc=$?
set -e
echo "pranzel exit code: $rc"
