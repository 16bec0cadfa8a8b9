#!/bin/sh
# version_in_docs.sh SOURCE_DIR VERSION
# The documents that name the package version, which CMakeLists.txt's
# project() says, name that one: CHANGELOG.md's first entry (every zip's
# CHANGELOG.txt) is "## VERSION ...", and README.md says "The package
# version (VERSION)". The zips' README.txt and the DLL's version resource
# are made from it.
set -eu
. "$(dirname "$0")/checks.sh"
cd "$1"
version=$2
first_entry=$(grep -m 1 '^## ' CHANGELOG.md || true)
check "CHANGELOG.md's first entry, \"$first_entry\", is $version's" \
  sh -c 'case $1 in "## $2" | "## $2 "*) ;; *) exit 1 ;; esac' - "$first_entry" "$version" || true
check "README.md says \"The package version ($version)\"" \
  grep -qF "The package version ($version)" README.md || true
checks_done
