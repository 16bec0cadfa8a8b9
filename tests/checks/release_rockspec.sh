#!/bin/sh
# release_rockspec.sh SOURCE_DIR VERSION
# The release rockspec, util-windows-VERSION-1.rockspec, which the binary
# rocks carry, is the scm rockspec but for its version (and a comment).
set -eu
. "$(dirname "$0")/checks.sh"
cd "$1"
release=util-windows-$2-1.rockspec
if ! check "a rockspec $release for the project's version $2" [ -f "$release" ]; then checks_done; fi
check "$release is version $2-1" grep -qx "version = \"$2-1\"" "$release"
strip() { grep -v '^version = \|^ *--' "$1" | sed 's/ *--.*//'; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
strip util-windows-scm-1.rockspec > "$scratch/scm" && strip "$release" > "$scratch/release"
check "$release is the scm rockspec, but for its version" diff "$scratch/scm" "$scratch/release"
checks_done
