#!/bin/sh
# Makes apt see Debian's source packages, beside the binary ones it already
# uses, so that `apt-get source` can fetch (and check) them. Idempotent.
set -eu
if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
  exit 0
fi
if [ "$(id -u)" != 0 ]; then
  echo "apt has no deb-src entries. As root, add 'deb-src' beside 'deb' in"
  echo "/etc/apt/sources.list.d/debian.sources (or sources.list), then run apt-get update."
  exit 1
fi
changed=""
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  if grep -q '^URIs: .*debian' "$file" && grep -qx 'Types: deb' "$file"; then
    sed -i 's/^Types: deb$/Types: deb deb-src/' "$file"
    changed=1
  fi
done
if [ -f /etc/apt/sources.list ]; then
  grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
    > /etc/apt/sources.list.d/deb-src.list
  [ -s /etc/apt/sources.list.d/deb-src.list ] && changed=1
fi
[ -n "$changed" ] || { echo "found no Debian apt source to add deb-src to"; exit 1; }
apt-get update -q
