#!/bin/sh
# deps.sh PACKAGE...
# Installs the Debian packages that are missing: with apt-get as root, and
# otherwise prints the commands to run. A PACKAGE:i386 also needs the i386
# architecture enabled. Quiet when nothing is missing.
set -eu
# One query for them all: each installed package, by its name and by its
# name with its architecture (wine32:i386), as the arguments may name it.
installed=$(dpkg-query -W -f='${Package}\t${db:Status-Status}\n${Package}:${Architecture}\t${db:Status-Status}\n' \
  "$@" 2>/dev/null | sed -n 's/\tinstalled$//p')
missing=""
for package in "$@"; do
  if ! printf '%s\n' "$installed" | grep -qxF "$package"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

add_i386=""
case "$missing" in
  *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || add_i386=1 ;;
esac

if [ "$(id -u)" != 0 ]; then
  echo "Missing Debian packages:$missing"
  echo "Install them with:"
  [ -n "$add_i386" ] && echo "  sudo dpkg --add-architecture i386"
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends$missing"
  exit 1
fi
echo "Installing:$missing"
[ -n "$add_i386" ] && dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends $missing
