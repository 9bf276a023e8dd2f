#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libxerces-c-dev qt6-base-dev libxml2-dev
  libmsi-dev libglib2.0-dev msitools
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-apps locales
)
# The locales some tests run the wizard's code under (tests/support/ScopedLocale.h).
locales=(tr_TR:UTF-8 de_DE:ISO-8859-1)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for entry in "${locales[@]}"; do
  name="${entry%%:*}" charset="${entry##*:}"
  # "locale -a" writes the character set in lower case without dashes (letters
  # mapped as ASCII: under Turkish, [:upper:] to [:lower:] keeps the "I").
  normal="$name.$(echo "$charset" | tr -d '-' | tr 'A-Z' 'a-z')"
  # grep reads the whole list: one that ends at the first match would cut
  # "locale -a" off, and under pipefail a long list would then read as missing.
  locale -a | grep -x "$normal" >/dev/null || $SUDO localedef -i "$name" -f "$charset" --no-archive "$name.$charset"
done
