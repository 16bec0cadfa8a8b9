#!/bin/sh
# run_kits_check.sh WINE SCENARIO LUA [KITS SUFFIX HOST]
# run-kits.cmd, which a Windows CI runner runs on the kits (CONTRIBUTING.md),
# run here through Wine's cmd on a terminal (via $PTYRUN), as the runner runs
# it in a console:
#   verdicts  on made-up kits whose run-tests.cmd prints a report of this
#             check's own, with the Lua in the folder LUA (lua.exe and its
#             DLL) as each kit's lua\: it passes the kits whose runs passed,
#             fails each other one and says why, and its exit code says
#             whether all passed; with a host, it runs a copy of the kit
#             whose lua-ucrt\lua.exe is LUA's (the made-up kit's report
#             needs it), and leaves the kit as it was; with none found, it
#             fails
#   host      on the kits under KITS, the one whose name ends in SUFFIX,
#             with LUA's lua.exe and DLL as its lua-ucrt host, as the
#             runner runs the lua5.4 kit with the Lua that its Visual C++
#             built: it passes
set -eu
. "$(dirname "$0")/../checks/checks.sh"
wine=$1 scenario=$2 lua=$3
kit_dir=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
prefix=${WINEPREFIX:-$HOME/.wine}
temp=$(mktemp -d "$prefix/drive_c/run-kits-temp.XXXXXX")
trap 'rm -rf "$dir" "$temp"' EXIT
wrapper="$dir/wrapper.cmd"
printf '@set TEMP=%s\r\n' "$(w "$temp")" > "$wrapper"
# run_kits NAME ARGUMENTS: one run of run-kits.cmd in the wrapper, its
# output in $dir/NAME.out and its exit code in $dir/NAME.status.
run_kits() {
  printf '@call "%s" %s > "%s" 2>&1\r\n@>"%s" echo %%ERRORLEVEL%%\r\n' "$(w "$kit_dir/run-kits.cmd")" \
    "$2" "$(w "$dir/$1.out")" "$(w "$dir/$1.status")" >> "$wrapper"
}

# fake_kit FOLDER EXIT_CODE REPORT_LINE...: a kit whose run-tests.cmd prints
# those lines, with Windows line endings, and exits with EXIT_CODE.
fake_kit() {
  folder=$1 code=$2
  shift 2
  mkdir -p "$folder/lua" "$folder/tests"
  cp "$lua"/lua.exe "$lua"/lua5*.dll "$folder/lua/"
  cp "$kit_dir/../lua/testing.lua" "$folder/tests/"
  printf '%s\r\n' "$@" > "$folder/report.txt"
  printf '@type "%%~dp0report.txt"\r\n@exit /b %s\r\n' "$code" > "$folder/run-tests.cmd"
}
head="util.windows 0.1.0 test kit (made up)"
# Each made-up kit, and the verdict's line it must get.
cases="passes|PASS passes: 5 passed, 0 failed, 0 not run
passes-as-planned|PASS passes-as-planned: 3 passed, 0 failed, 2 not run
failed|FAIL failed: 4 passed, 1 failed, 0 not run
not-run|FAIL not-run: 3 passed, 0 failed, 2 not run, where the kit's plan leaves 0 not run here
short|FAIL short: 4 passed, 0 failed, 0 not run, where 5 were planned
stopped|FAIL stopped: its report has no closing line
exit-code|FAIL exit-code: 5 passed, 0 failed, 0 not run, and run-tests.cmd exited with 1
no-plan|FAIL no-plan: its report states no plan"

case "$scenario" in
verdicts)
  kits="$dir/kits"
  fake_kit "$kits/passing/passes" 0 "$head" "planned 5 checks" "5 passed, 0 failed, 0 not run"
  fake_kit "$kits/passing/passes-as-planned" 0 "$head" "planned 5 checks" \
    "2 of them not to run here, by the kit's plan:" "- lua host_fixes (2 checks): no fixes" \
    "NOT RUN lua host_fixes: no fixes" "3 passed, 0 failed, 2 not run"
  # A FAIL line folded as the kit folds it, its last word ("from") near
  # the 79th column, and the path alone on the next line.
  fake_kit "$kits/failed" 1 "$head" "planned 5 checks" \
    "FAIL luajit require \"util.windows\": Bad EXE format. (loading util.windows from" \
    "    C:\\Users\\a-user-name\\Downloads\\util-windows-0.1.0-lua5.1-win32-tests\\util\\windows.dll)" \
    "4 passed, 1 failed, 0 not run"
  fake_kit "$kits/not-run" 1 "$head" "planned 5 checks" "NOT RUN lua console: no console" \
    "3 passed, 0 failed, 2 not run"
  fake_kit "$kits/short" 0 "$head" "planned 5 checks" "4 passed, 0 failed, 0 not run"
  fake_kit "$kits/stopped" 1 "$head" "planned 5 checks" "lua.exe: tests\\run.lua:1: stopped"
  fake_kit "$kits/exit-code" 1 "$head" "planned 5 checks" "5 passed, 0 failed, 0 not run"
  fake_kit "$kits/no-plan" 1 "$lua/lua.exe: cannot open tests\\run.lua"
  # The kit with a host: its report needs the lua-ucrt host to start.
  host_kit="$kits/host/util-windows-made-up-tests"
  fake_kit "$host_kit" 0 "$head" "planned 5 checks" "5 passed, 0 failed, 0 not run"
  mkdir "$host_kit/lua-ucrt"
  printf 'not a program' > "$host_kit/lua-ucrt/lua.exe"
  printf '@"%%~dp0lua-ucrt\\lua.exe" -e "for l in io.lines([[%%~dp0report.txt]]) do print(l) end"\r\n' \
    > "$host_kit/run-tests.cmd"
  # A folder with no kit, whose path with run-kits.cmd's words passes 80
  # columns.
  none="$dir/a-folder-that-holds-no-kit-whose-name-is-long"
  mkdir "$none"
  run_kits all "\"$(w "$kits")\" \"$(w "$dir/reports")\""
  run_kits passing "\"$(w "$kits/passing")\" \"$(w "$dir/reports")\""
  run_kits host "\"$(w "$kits/host")\" \"$(w "$dir/host-reports")\" -made-up-tests \"$(w "$lua")\""
  run_kits none "\"$(w "$none")\" \"$(w "$dir/reports")\""
  ;;
host)
  kits=$4 suffix=$5
  run_kits host "\"$(w "$kits")\" \"$(w "$dir/reports")\" $suffix \"$(w "$lua")\""
  ;;
*) echo "unknown scenario $scenario"; exit 2 ;;
esac

status=0
"$PTYRUN" "$wine" "$WINE_CMD" /c "$(w "$wrapper")" > "$dir/terminal" || status=$?
# Wine's faults: a wrapper that never ran (ptyrun stopped a hang), or a
# kit's driver that ended on one it found, with its WINE FAULT line.
for out in "$dir"/*.out; do
  [ -e "$out" ] || wine_fault "Wine's cmd ran no line of the wrapper (ptyrun: $status)"
done
evidence=$(wine_fault_in "$(cat "$dir"/*reports/*.txt 2>/dev/null || true)")
if [ -n "$evidence" ]; then wine_fault "a kit's driver: $evidence"; fi
# What each run printed.
for run in "$dir"/*.out; do
  name=$(basename "$run" .out)
  tr -d '\r' < "$run" > "$dir/$name.lines"
  # Its lines with each fold (the lines after one, indented by four
  # spaces) joined again.
  awk '/^    / && NR > 1 { sub(/^    /, " "); line = line $0; next }
    NR > 1 { print line } { line = $0 } END { if (NR) print line }' "$dir/$name.lines" > "$dir/$name.text"
  echo "run-kits.cmd, $name runs, exit code $(tr -d '\r ' < "$dir/$name.status"):"
  sed 's/^/  | /' "$dir/$name.lines"
done
status_of() { tr -d '\r ' < "$dir/$1.status"; }
has_line() { grep -qF -- "$2" "$dir/$1.lines"; }
has_text() { grep -qF -- "$2" "$dir/$1.text"; }
line_count() { grep -c "$2" "$dir/$1.lines" || true; }

case "$scenario" in
verdicts)
  printf '%s\n' "$cases" > "$dir/cases"
  while IFS='|' read -r name verdict; do
    check "$name: \"$verdict\"" has_text all "$verdict" || true
  done < "$dir/cases"
  check "a report's FAIL line shown, its words kept together" \
    has_line all '  | FAIL luajit require "util.windows": Bad EXE format. (loading' || true
  check "the word before its path with the path" \
    has_line all '  |     from C:\Users\a-user-name\Downloads\util-windows-0.1.0-lua5.1-win32-tests\util\windows.dll)' || true
  alone=$(grep -E '^  \|     [^ ]{1,20}$' "$dir/all.lines" | head -n 1)
  check "no word of an excerpt alone on its line: $alone" [ -z "$alone" ] || true
  check "a verdict's report alone on the line after it" has_line all "    $(w "$dir/reports/failed.txt")" || true
  # A line may go past only for a path too long for any line, its last word.
  long=$(awk '{ n = split($0, word, " ") } length > 80 && length(word[n]) < 70' "$dir"/*.lines |
    head -n 1)
  check "each line fits an 80-column console, but for a path: $long" [ -z "$long" ] || true
  check "a kit whose host does not start fails" has_line all "FAIL util-windows-made-up-tests: " || true
  check "one verdict per kit: $(line_count all '^[A-Z]* [^ ]*: ')" [ "$(line_count all '^[A-Z]* [^ ]*: ')" = 9 ] || true
  check "exits with 1 where one failed" [ "$(status_of all)" = 1 ] || true
  check "the passing kits alone: both pass" [ "$(line_count passing '^PASS ')" = 2 ] || true
  check "the passing kits alone: it exits with 0" [ "$(status_of passing)" = 0 ] || true
  check "a report per kit, by the kit's name" [ -s "$dir/reports/passes-as-planned.txt" ] || true
  check "with a host: the kit passes" has_line host "PASS util-windows-made-up-tests-$(basename "$lua"): 5 passed" || true
  check "with a host: alone" [ "$(line_count host '^[A-Z]* ')" = 1 ] || true
  check "with a host: it exits with 0" [ "$(status_of host)" = 0 ] || true
  check "with a host: the report is named for the host" \
    [ -s "$dir/host-reports/util-windows-made-up-tests-$(basename "$lua").txt" ] || true
  check "with a host: the kit itself is as it was" \
    [ "$(cat "$host_kit/lua-ucrt/lua.exe")" = "not a program" ] || true
  check "no kit found: it fails, and says so" has_line none "FAIL no kit under" || true
  check "no kit found: it exits with 1" [ "$(status_of none)" = 1 ] || true
  ;;
host)
  report=$(ls "$dir"/reports/*.txt)
  check "the kit ending in $suffix passes, with the host" \
    [ "$(line_count host "^PASS [^ ]*$suffix-$(basename "$lua"): ")" = 1 ] || true
  check "alone" [ "$(line_count host '^[A-Z]* ')" = 1 ] || true
  check "it exits with 0" [ "$(status_of host)" = 0 ] || true
  check "the report names the host's Lua" grep -q '^lua-ucrt: Lua 5\.4' "$report" || true
  ;;
esac
check "TEMP is left empty: $(ls -A "$temp" | head -3 | tr '\n' ' ')" [ -z "$(ls -A "$temp")" ] || true
checks_done
