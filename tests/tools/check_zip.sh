#!/bin/sh
# check_zip.sh ZIP SOURCES
# A Windows zip holds one folder named as the zip, with the module and
# mime/core.dll side by side, the Windows README, the licence and the
# third-party notices; each notice holds, line for line, the licence text of
# Debian's lua5.1 and luasocket sources (in SOURCES) and of its mingw-w64
# runtime.
set -eu
export LC_ALL=C
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sources=$(cd "$2" && pwd)
folder=$(basename "$zip" .zip)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
passed=0 failed=0
check() {  # NAME COMMAND...
  name=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL $name"; failed=$((failed + 1)); fi
}

(cd "$dir" && cmake -E tar xf "$zip")
listing=$(cd "$dir" && find . -type f | sort | tr '\n' ' ')
echo "$1: $listing"
check "listing" [ "$listing" = "./$folder/LICENSE.txt ./$folder/README.txt \
./$folder/THIRD-PARTY-NOTICES.txt ./$folder/mime/core.dll ./$folder/util/windows.dll " ]
# Text files with CRLF line endings, every line; the checks below read them
# with the CR taken off.
cr=$(printf '\r')
crlf() { [ -s "$1" ] && ! grep -q -v "$cr\$" "$1"; }
for text in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  check "$text has CRLF line endings" crlf "$dir/$folder/$text"
  tr -d '\r' < "$dir/$folder/$text" > "$dir/$text"
done
check "README is the Windows one" grep -q "^util.windows .* for Windows" "$dir/README.txt"
check "README has no unfilled @VARIABLE@" sh -c '! grep -n "@[A-Z_]*@" "$1"' - "$dir/README.txt"
check "LICENSE is the MIT licence" grep -q "^MIT License" "$dir/LICENSE.txt"

notices="$dir/THIRD-PARTY-NOTICES.txt"
# Every non-empty line of a licence text stands in the notices.
holds_text() {  # FILE
  grep -v '^[[:space:]]*$' "$1" | while IFS= read -r line; do
    grep -qxF -- "$line" "$notices" || { echo "missing: $line"; return 1; }
  done
}
mkdir "$dir/src"
tar xzf "$sources"/luasocket_*.orig.tar.* -C "$dir/src" --wildcards '*/LICENSE'
tar xzf "$sources"/lua5.1_*.orig.tar.* -C "$dir/src" --wildcards '*/COPYRIGHT'
sed -n '/^Copyright (C) 1994/,/^THE SOFTWARE\.$/p' "$dir"/src/lua-*/COPYRIGHT > "$dir/lua"
sed -n '/^Files: \*$/,/^$/p' /usr/share/doc/mingw-w64-common/copyright |
  sed '1,3d; s/^ //; s/^\.$//' > "$dir/mingw"
check "LuaSocket's licence" holds_text "$dir"/src/luasocket-*/LICENSE
check "Lua's licence" holds_text "$dir/lua"
check "MinGW-w64's licence" holds_text "$dir/mingw"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
