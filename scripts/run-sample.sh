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
#
#   scripts/run-sample.sh --launch
# runs the interactive setup instead: the engine starts the wizard brimlake
# from build/medium/rovovoz/ and a person clicks through its screens. It needs
# a display (DISPLAY or WAYLAND_DISPLAY).
set -euo pipefail
cd "$(dirname "$0")/.."
for arg in "$@"; do
  if [ "$arg" = --launch ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run-sample.sh: --launch shows the wizard's screens and needs a display (DISPLAY or WAYLAND_DISPLAY);" >&2
    echo "run-sample.sh: without one, run the unattended setup: scripts/run-sample.sh" >&2
    exit 2
  fi
done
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
# The wizard keeps its log in WorkArea below its working directory, the
# medium's root; without that folder it would keep none.
mkdir -p WorkArea
echo "== pranzel ${args[*]} (in $build/medium)"
set +e
bin/pranzel "${args[@]}" </dev/null
rc=$?
set -e
echo "== pranzel exit code: $rc (log: $root/WorkArea/dvcore.log, $TEMP/SilentWUBO.log)"
case " ${args[*]} " in
  *" --launch "*) echo "== the wizard's log: $build/medium/WorkArea/channelportal.log" ;;
esac
echo "== installed-products store ($root):"
"$build/bin/msireg" list
exit "$rc"
