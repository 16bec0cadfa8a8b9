#!/bin/sh
# release_rockspec.sh SOURCE_DIR VERSION
# The release rockspec, util-windows-VERSION-1.rockspec, which the binary
# rocks carry, is the scm rockspec but for its version (and a comment).
set -eu
cd "$1"
release=util-windows-$2-1.rockspec
[ -f "$release" ] || { echo "FAIL no $release for the project's version $2"; exit 1; }
grep -qx "version = \"$2-1\"" "$release" || { echo "FAIL $release is not version $2-1"; exit 1; }
strip() { grep -v '^version = \|^ *--' "$1" | sed 's/ *--.*//'; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
strip util-windows-scm-1.rockspec > "$scratch/scm" && strip "$release" > "$scratch/release"
diff "$scratch/scm" "$scratch/release" && echo "$release is the scm rockspec, version $2-1"
