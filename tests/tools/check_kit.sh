#!/bin/sh
# check_kit.sh WINE KIT_ZIP RELEASE_ZIP
# The test kit as a Windows machine gets it: its package folder is the
# release zip's, file for file and byte for byte, and run-tests.cmd, run from
# the unzipped kit through Wine's cmd on a terminal of 80x24 (via $PTYRUN),
# passes and ends with its "N passed, N failed" line.
set -eu
wine=$1 kit=$2 release=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
folder=$(basename "$kit" .zip) package=$(basename "$release" .zip)
mkdir "$dir/kit" "$dir/release"
(cd "$dir/kit" && cmake -E tar xf "$kit")
(cd "$dir/release" && cmake -E tar xf "$release")
diff -r "$dir/release/$package" "$dir/kit/$folder/$package"
echo "the kit's $package/ is the release's"
# Wine prefers its own builtin dnsapi.dll; Windows' search order would take
# a dnsapi.dll beside the program first, which is what the kit plants.
export WINEDLLOVERRIDES="dnsapi=n,b;${WINEDLLOVERRIDES:-}"
status=0
"$PTYRUN" "$wine" cmd /c "$(winepath -w "$dir/kit/$folder/run-tests.cmd")" > "$dir/out" || status=$?
# What reached the terminal, without Wine's cursor and colour sequences;
# Wine moves the cursor over a space rather than write it.
sed 's/\x1b\[[0-9]*C/ /g; s/\x1b\[[0-9;?]*[A-Za-z]//g' "$dir/out" | tr -d '\r' > "$dir/text"
cat "$dir/text"
last=$(grep -v '^[[:space:]]*$' "$dir/text" | tail -n 1)
case "$last" in
  *[0-9]" passed, 0 failed") ;;
  *) echo "FAIL the kit did not end with \"N passed, 0 failed\": $last"; status=1 ;;
esac
exit $status
