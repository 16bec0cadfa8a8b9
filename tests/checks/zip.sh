#!/bin/sh
# zip.sh ZIP
# A Windows zip holds one folder named as the zip, with the module and
# mime/core.dll side by side, the Windows README, the licence, the
# third-party notices and the changelog, as texts with CRLF line endings,
# and the palette example that README.txt cites. (notices.py checks what
# the notices say.)
set -eu
. "$(dirname "$0")/checks.sh"
export LC_ALL=C
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$(basename "$zip" .zip)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

(cd "$dir" && cmake -E tar xf "$zip")
listing=$(cd "$dir" && find . -type f | sort | tr '\n' ' ')
echo "$1: $listing"
check "listing" [ "$listing" = "./$folder/CHANGELOG.txt ./$folder/LICENSE.txt \
./$folder/README.txt ./$folder/THIRD-PARTY-NOTICES.txt ./$folder/mime/core.dll \
./$folder/palette.lua ./$folder/util/windows.dll " ] || true
# Text files with CRLF line endings, every line; the checks below read them
# with the CR taken off.
cr=$(printf '\r')
crlf() { [ -s "$1" ] && ! grep -q -v "$cr\$" "$1"; }
for text in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt CHANGELOG.txt; do
  check "$text has CRLF line endings" crlf "$dir/$folder/$text" || true
  tr -d '\r' < "$dir/$folder/$text" > "$dir/$text"
done
check "README is the Windows one" grep -q "^util.windows .* for Windows" "$dir/README.txt" || true
for text in README.txt THIRD-PARTY-NOTICES.txt; do
  check "$text has no unfilled @VARIABLE@" sh -c '! grep -n "@[A-Za-z0-9_]*@" "$1"' - "$dir/$text" || true
done
check "LICENSE is the MIT licence" grep -q "^MIT License" "$dir/LICENSE.txt" || true

checks_done
