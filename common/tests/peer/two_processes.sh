#!/usr/bin/env bash
# Two processes, one channel folder: the engine end and the wizard end exchange
# 1000 requests and replies in bursts; both must end with 0 and leave the
# channel folder empty.
set -u
core_peer=$1
gui_peer=$2
count=${3:-1000}
root=$(mktemp -d "${TMPDIR:-/tmp}/quenmark-channel-XXXXXX")
trap 'rm -rf "$root"' EXIT
export TEMP="$root/temp" QUENMARK_MACHINE_ROOT="$root/machine"
mkdir -p "$TEMP" "$QUENMARK_MACHINE_ROOT" "$root/msg"
for side in core gui; do
  mkdir -p "$root/$side/WorkArea"
  echo '<Drovanquist><ChannelPortal/></Drovanquist>' > "$root/$side/dvapp.config"
done

(cd "$root/core" && exec "$core_peer" "$root" "$count") &
core_pid=$!
(cd "$root/gui" && exec "$gui_peer" "$root" "$count") &
gui_pid=$!
wait "$gui_pid"; gui_status=$?
wait "$core_pid"; core_status=$?

left=$(ls -A "$root/msg")
if [ "$core_status" -ne 0 ] || [ "$gui_status" -ne 0 ] || [ -n "$left" ]; then
  echo "core: $core_status, gui: $gui_status, left in the channel: $left"
  for side in core gui; do echo "--- $side log"; tail -n 40 "$root/$side/WorkArea/channelportal.log"; done
  exit 1
fi
echo "exchanged $count requests and replies"
