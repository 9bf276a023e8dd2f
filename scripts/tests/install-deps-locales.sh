#!/usr/bin/env bash
# Runs scripts/install-deps.sh with stand-ins for the system's package and
# locale tools (dpkg-query, apt-get, locale, localedef, id, sudo), each of
# which notes its call, and checks which locales it builds:
#   - none when "locale -a" lists both, also when that list is long (as with
#     every locale installed) and names them early;
#   - each one that "locale -a" lacks, through sudo when not run as root.
set -uo pipefail
script="$(cd "$(dirname "$0")/.." && pwd)/install-deps.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/quenmark-install-deps-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/bin"
stand_in() { printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
stand_in dpkg-query 'printf "install ok installed"'
stand_in apt-get 'echo "apt-get $*" >>"$CALLS"'
stand_in localedef 'echo "localedef $*" >>"$CALLS"'
stand_in sudo 'echo "sudo $1" >>"$CALLS"; "$@"'
stand_in id 'echo "$USER_ID"'
stand_in locale 'cat "$LOCALES"'

# run <user id> <locale -a list>: the calls the script made, one a line.
run() {
  : >"$work/calls"
  printf '%s\n' "$2" >"$work/locales"
  PATH="$work/bin:$PATH" CALLS="$work/calls" LOCALES="$work/locales" USER_ID="$1" bash "$script" ||
    fail "install-deps.sh ended with $?"
  cat "$work/calls"
}

both=$'C\nC.utf8\nPOSIX\nde_DE.iso88591\ntr_TR.utf8'
calls=$(run 0 "$both")
[ -z "$calls" ] || fail "locales built although they exist: $calls"

# Many locales after the two: the list no longer fits a pipe at once.
many="$both"$'\n'"$(for i in $(seq 20000); do echo "zz_ZZ.utf8$i"; done)"
for attempt in 1 2 3; do
  calls=$(run 1000 "$many")
  [ -z "$calls" ] || fail "locales built although a long list names them (attempt $attempt): $calls"
done

calls=$(run 1000 $'C\nde_DE.iso88591')
[ "$calls" = $'sudo localedef\nlocaledef -i tr_TR -f UTF-8 --no-archive tr_TR.UTF-8' ] ||
  fail "the missing Turkish locale was not built through sudo: $calls"

calls=$(run 0 $'C\nde_DE.utf8')
[ "$calls" = $'localedef -i tr_TR -f UTF-8 --no-archive tr_TR.UTF-8\nlocaledef -i de_DE -f ISO-8859-1 --no-archive de_DE.ISO-8859-1' ] ||
  fail "both locales should have been built by root without sudo: $calls"
echo "PASS"
