#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing (needs root or sudo):
#   install-deps.sh [--log FILE] [TAG...]
# TAG is what a package is for (build, run, package, test, bench); without one, every package. apt's
# output goes to FILE (default build/install-deps.log) with a line that shows its progress.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=progress.sh
. "$here/progress.sh"
log="$here/../build/install-deps.log"
if [ "${1:-}" = --log ]; then
  log="$2"
  shift 2
fi
tags=" $* "
known=" $(sed -e 's/#.*//' "$here/packages.txt" | awk 'NF { print $2 }' | sort -u | tr '\n' ' ')"
for tag in "$@"; do
  if [[ "$known" != *" $tag "* ]]; then
    echo "install-deps.sh: no package is for '$tag'; the purposes are:$known" >&2
    exit 2
  fi
done
mapfile -t wanted < <(sed -e 's/#.*//' "$here/packages.txt" | while read -r name tag _; do
  [ -n "$name" ] || continue
  if [ "$tags" = "  " ] || [[ "$tags" == *" $tag "* ]]; then echo "$name"; fi
done)
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
  # A password is asked for here, on the terminal, not inside the log.
  sudo -v
fi
mkdir -p "$(dirname "$log")"
export DEBIAN_FRONTEND=noninteractive
run_logged "$log" "Updating the package lists" "${sudo[@]}" apt-get update
run_logged "$log" "Installing packages" "${sudo[@]}" apt-get install -y --no-install-recommends \
  -o APT::Status-Fd=1 "${missing[@]}"
