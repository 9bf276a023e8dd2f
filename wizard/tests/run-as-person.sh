#!/usr/bin/env bash
# Runs the setup as a person would: the real engine started with --launch from
# a copy of the sample medium, the real wizard it starts, on an X display of
# its own (Xvfb), answered with real key presses (xdotool). A picture of every
# screen passed goes to <build>/test-screens/person/.
#
#   run-as-person.sh <build folder> <road>
#
# Roads:
#   product  the medium's product without tools comes first: Enter on the
#            welcome screen installs it, Enter on the finish screen ends the
#            setup; the product must be in the installed-products store.
#   tools    the product with tools: Alt+N on the welcome screen, Space on
#            every checked tool of the tool screen, Alt+N, Yes to going on
#            without tools, Enter on the finish screen; nothing is installed.
#   double-press  Enter held down on the welcome screen must not run on into
#            the tool screen that opens (it stays, and nothing is installed);
#            back on the welcome screen, Enter pressed twice in quick
#            succession must not answer the tool screen either; with every
#            tool unchecked, a double Enter must not answer the question
#            whether to go on without tools. Then Escape and Yes end the setup.
#
# Exit codes: 0 passed, 1 failed, 77 skipped (no display server could start,
# or Xvfb / xdotool are not installed); CTest reports 77 as skipped.
set -uo pipefail

readonly SKIP=77
build=$(cd "${1:?build folder}" && pwd)
road=${2:?road}
grab="$build/bin/window-grab"
shots="$build/test-screens/person/$road"

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*" >&2; exit "$SKIP"; }

command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/install-deps.sh installs xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed (scripts/install-deps.sh installs it)"
[ -x "$build/medium/rovovoz/brimlake" ] || fail "the build has not placed the wizard at medium/rovovoz/brimlake"
[ -x "$grab" ] || fail "window-grab is not built"

work=$(mktemp -d "${TMPDIR:-/tmp}/quenmark-person-XXXXXX")
xvfb_pid=""
engine_pid=""
cleanup() {
  [ -n "$engine_pid" ] && kill "$engine_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# --- the display: Xvfb picks a free display number and reports it ---
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || skip "no display server could start (Xvfb: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' '))"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
echo "display $DISPLAY"

# --- the machine and the medium ---
cp -a "$build/medium" "$work/medium"
mkdir -p "$work/machine" "$work/temp" "$work/install/WorkArea" "$shots"
rm -f "$shots"/*.png
export QUENMARK_MACHINE_ROOT="$work/machine" TEMP="$work/temp" CHANNEL_INSTALLDIR="$work/install"
unset CHANNEL_PATH
if [ "$road" = product ]; then
  # The product without tools comes first, so the welcome screen shows it.
  perl -0pi -e 's{(<Product>.*?</Product>)(\s*)(<Product>.*?</Product>)}{$3$2$1}s' "$work/medium/mediaconfig.xml"
  grep -q '<CodeName>QMDESIGNER' <(grep -m1 -A1 '<Product>' "$work/medium/mediaconfig.xml") ||
    fail "could not put the product without tools first"
fi

installed() { "$build/bin/msireg" list | grep -q "product $1"; }

# --- the windows ---
last_window=""
# Waits for a visible window whose caption is exactly $1 and that is not the
# window of the previous screen; its id goes to last_window.
wait_window() {
  local caption id
  caption=$(printf '%s' "$1" | sed 's/[][\\.*^$?+(){}|]/\\&/g')  # as a regular expression
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null); do
      if [ "$id" != "$last_window" ]; then
        last_window=$id
        return 0
      fi
    done
    kill -0 "$engine_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

step=0
# Waits for the screen, gives it the keyboard, saves its picture.
on_screen() {
  local caption=$1 name=$2 id
  wait_window "$caption" || fail "no window \"$caption\" for the $name screen (engine log: $(tail -n 5 "$work/install/WorkArea/dvcore.log" 2>/dev/null | tr '\n' ' '))"
  id=$last_window
  sleep 0.7  # let it paint
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  step=$((step + 1))
  "$grab" "$id" "$shots/$(printf '%02d' "$step")-$name.png" || fail "no picture of the $name screen"
  echo "screen $step: $name (window $id, \"$caption\")"
}
press() {
  xdotool key --delay 120 "$@"
  sleep 0.3
}
# Presses a key twice as a hurried hand does, 60 ms apart.
press_twice() {
  xdotool key --delay 60 "$1" "$1"
  sleep 1
}
# Holds a key down for a second and a half (it repeats).
hold() {
  xdotool keydown "$1"
  sleep 1.5
  xdotool keyup "$1"
  sleep 0.5
}
# The window of the last screen must still be shown.
still_shown() {
  xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$last_window" ||
    fail "the $1 was answered by a key pressed before anyone could see it"
}
nothing_installed() {
  for code in 01 02 03 04 05; do
    ! installed "{6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E$code}" || fail "a product was installed though $1"
  done
}

# --- the run ---
(cd "$work/medium" && exec bin/pranzel --launch) >"$work/engine.out" 2>&1 &
engine_pid=$!

case "$road" in
  product)
    on_screen "Trelliswing" welcome
    press Return
    on_screen "Quenmark Designer" finish
    press Return
    ;;
  tools)
    on_screen "Trelliswing" welcome
    press alt+n
    on_screen "Quenmark Studio" tools
    # The list has the keyboard; every suitable tool starts checked.
    press Home space Down space Down space
    "$grab" "$last_window" "$shots/$(printf '%02d' "$step")-tools-unchecked.png" || fail "no picture of the unchecked list"
    press alt+n
    on_screen "Are you sure?" question
    press alt+y
    on_screen "Quenmark Studio" finish
    press Return
    ;;
  double-press)
    on_screen "Trelliswing" welcome
    hold Return
    on_screen "Quenmark Studio" tools
    still_shown "tool screen"
    nothing_installed "the tool screen was never answered"
    press alt+b
    on_screen "Quenmark Studio" welcome-again
    press_twice Return
    on_screen "Quenmark Studio" tools-after-double-enter
    still_shown "tool screen"
    press Home space Down space Down space
    press_twice Return
    on_screen "Are you sure?" question
    still_shown "question"
    press alt+n
    on_screen "Quenmark Studio" tools-again
    press Escape
    on_screen "Trelliswing" close-question
    press alt+y
    ;;
  *) fail "unknown road $road" ;;
esac

for _ in $(seq 300); do
  kill -0 "$engine_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$engine_pid" 2>/dev/null && fail "the engine did not end after the finish screen"
wait "$engine_pid"
status=$?
engine_pid=""
[ "$status" -eq 0 ] || fail "engine exit code $status (output: $(cat "$work/engine.out"))"

case "$road" in
  product)
    installed "{6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E05}" || fail "Quenmark Designer is not in the installed-products store"
    ;;
  tools | double-press)
    nothing_installed "no tool was chosen"
    ;;
esac
echo "PASS: $road road, engine exit code 0, pictures in $shots"
