#!/bin/sh
# check_zip.sh ZIP
# A Windows zip holds exactly README.md, util/windows.dll and mime/core.dll.
set -eu
export LC_ALL=C
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
(cd "$dir" && cmake -E tar xf "$zip")
listing=$(cd "$dir" && find . -type f | sort | tr '\n' ' ')
echo "$1: $listing"
[ "$listing" = "./README.md ./mime/core.dll ./util/windows.dll " ]
