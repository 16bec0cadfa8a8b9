#!/bin/sh
# check.sh WINE KIT_ZIP RELEASE_ZIP HOSTS SCENARIO
# The test kit as a Windows machine gets it: its package folder is the
# release zip's, file for file and byte for byte, and run-tests.cmd, run
# from the unzipped kit through Wine's cmd, ends with the closing line and
# exit code that SCENARIO calls for, with HOSTS hosts in the kit. The
# scenarios are listed in plan.txt beside this file, which the kit's build
# reads too (kit.cmake):
#   console      on a terminal of 80x24 (via $PTYRUN): all passed, all ran
#   file         the same, its output in a file with 2>&1
#   no_console   no terminal, output in a file: the screen-buffer rows are
#                not run, and it says why
#   no_temp      TEMP unset: one failure, and the closing line; and the
#                environment a 32-bit program sees on 32-bit Windows, which
#                the report names
#   missing_temp TEMP a folder that does not exist: the same, and the
#                folder is still not there
#   no_load      a module DLL that does not load: one failure per host, the
#                rest not run, each with the loader's cause first
#   other_width  the same with the other width's module DLL
#                ($OTHER_WIDTH_DLL), where there is one, and the second
#                host's Lua DLL the other width's too
#   no_override  Wine left to prefer its own dnsapi.dll: the plant proves
#                nothing, so the two checks that rest on it are not run
#   no_mime      the package folder without mime\: the script that needs it
#                stops, which counts as one failure per host, and the rest
#                of its checks as not run
#   leftovers    TEMP holds scratch folders of stopped runs, which the kit
#                removes, and folders like them that are not the kit's,
#                which it leaves
#   other_lua    the first host's lua.exe and its DLL another row's Lua's
#                ($OTHER_LUA), the kit's Lua DLL beside them: that host
#                fails, saying it is another Lua, and the driver, which
#                runs in it, still reports
#   other_lua_alone  the same without the kit's Lua DLL, which the first
#                host's test program needs: the report still says Wine
#   crash        a module DLL that crashes in each host ($BAD_MODULE_DLL):
#                one failure per host, naming the crash; and the kit
#                README's advice to find the causes, as typed
#   hang         one that hangs, with a bound of 3 s for each program: one
#                failure per host, naming the bound
#   code_page    the kit in a folder whose name is outside the ANSI code
#                page: one failure, saying so and what to do, and the
#                closing line
set -eu
. "$(dirname "$0")/../checks/checks.sh"
scenarios=$(sed -n 's/^scenarios = //p' "$(dirname "$0")/plan.txt")
wine=$1 kit=$2 release=$3 hosts=$4 scenario=$5
case " $scenarios " in *" $scenario "*) ;; *) echo "unknown scenario $scenario"; exit 2 ;; esac
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
folder=$(basename "$kit" .zip) package=$(basename "$release" .zip)
mkdir "$dir/kit" "$dir/release"
(cd "$dir/kit" && cmake -E tar xf "$kit")
(cd "$dir/release" && cmake -E tar xf "$release")
check "the kit's $package/ is the release's" diff -r "$dir/release/$package" "$dir/kit/$folder/$package" || true
# The prefix has Windows' search order for dnsapi.dll, which takes the DLL
# that the kit plants beside a program; no_override takes that entry away,
# and Wine prefers its builtin DLL again.
if [ "$scenario" = no_override ]; then
  WINEDLLOVERRIDES=$(printf '%s' "${WINEDLLOVERRIDES:-}" | sed 's/\(^\|;\)dnsapi=[^;]*//; s/^;//')
  export WINEDLLOVERRIDES
fi

# kit_testing CODE: CODE run by Debian's Lua with the kit's own testing.lua
# as t.
kit_testing() {
  "$HOST_LUA" -e "package.path = '$dir/kit/$folder/tests/?.lua' local t = require('testing') $1"
}
if [ "$scenario" = code_page ]; then
  # A name outside code page 1252, Wine's here, and the kit's old place a
  # link to it; the wrapper, which cmd reads in that code page, finds it
  # by a wildcard, which Wine's for /d takes unquoted only.
  mkdir -p "$dir/code_page/тест"
  mv "$dir/kit/$folder" "$dir/code_page/тест/"
  ln -s "$dir/code_page/тест/$folder" "$dir/kit/$folder"
  kit_cmd="%%d\\$folder\\run-tests.cmd"
else
  kit_cmd=$(w "$dir/kit/$folder/run-tests.cmd")
fi
out_file=$(w "$dir/out.txt")
missing='C:\util-windows-kit-missing\temp'
# A wrapper sets the scenario's TEMP and redirection in Wine's cmd. Where
# the kit needs a TEMP, it gets one of this test's own, whose contents the
# checks below read. In one two-core run, Wine's cmd had none from the
# prefix for every kit run of a tree, though earlier tests in that prefix
# had it, where Windows always gives one: the wrapper notes that in a file,
# and the seam says so (wine_mended).
wrapper="$dir/wrapper.cmd"
prefix=${WINEPREFIX:-$HOME/.wine}
temp=$(mktemp -d "$prefix/drive_c/kit-temp.XXXXXX")
trap 'rm -rf "$dir" "$temp"' EXIT
case "$scenario" in
  no_temp) printf '@set TEMP=\r\n@set PROCESSOR_ARCHITEW6432=\r\n@set PROCESSOR_ARCHITECTURE=x86\r\n' \
    > "$wrapper" ;;
  missing_temp) printf '@set TEMP=%s\r\n' "$missing" > "$wrapper" ;;
  *) printf '@if not defined TEMP echo Wine gave cmd no TEMP; the kit got one of the check'"'"'s own> "%s"\r\n@set TEMP=%s\r\n' \
       "$(w "$dir/mended.txt")" "$(w "$temp")" > "$wrapper" ;;
esac
case "$scenario" in
  crash) printf '@set KIT_BAD_MODULE=crash\r\n' >> "$wrapper" ;;
  hang) printf '@set KIT_BAD_MODULE=hang\r\n@set UTIL_WINDOWS_KIT_SECONDS=3\r\n' >> "$wrapper" ;;
esac
case "$scenario" in
  console) printf '@call "%s"\r\n' "$kit_cmd" >> "$wrapper" ;;
  code_page) printf '@for /d %%%%d in (%s\\*) do call "%s" > "%s" 2>&1\r\n' \
    "$(w "$dir/code_page")" "$kit_cmd" "$out_file" >> "$wrapper" ;;
  *) printf '@call "%s" > "%s" 2>&1\r\n' "$kit_cmd" "$out_file" >> "$wrapper" ;;
esac
# The kit README's advice to find the causes, as typed, on the report.
readme_find=$(tr -d '\r' < "$dir/kit/$folder/README.txt" | sed -n 's/^    \(find .* report\.txt\)$/\1/p')
if [ "$scenario" = crash ]; then
  printf '@set status=%%ERRORLEVEL%%\r\n@cd /d "%s"\r\n@copy /y out.txt report.txt > nul\r\n@%s > found.txt\r\n@exit /b %%status%%\r\n' \
    "$(w "$dir")" "$readme_find" >> "$wrapper"
fi
if [ "$scenario" = leftovers ]; then
  # A stopped run's folder, with its marker and a planted DLL in a folder
  # of its own; one without a marker; one whose marker says something else.
  # The names and the marker's text are the kit's own testing.lua's, which
  # Debian's Lua reads, the text with the line ending a Windows text file has.
  scratch() { kit_testing "io.write((t.$1:gsub('\n', '\r\n')))"; }
  scratch_prefix=$(scratch scratch_prefix) marker=$(scratch marker_name)
  mkdir -p "$temp/${scratch_prefix}1-1/1" "$temp/${scratch_prefix}2-1" "$temp/${scratch_prefix}3-1"
  scratch marker_text > "$temp/${scratch_prefix}1-1/$marker"
  printf 'MZ' > "$temp/${scratch_prefix}1-1/1/dnsapi.dll"
  printf 'mine' > "$temp/${scratch_prefix}2-1/notes.txt"
  printf 'not the kit\r\n' > "$temp/${scratch_prefix}3-1/$marker"
fi
if [ "$scenario" = no_load ]; then
  printf 'MZ, but not a DLL' > "$dir/kit/$folder/$package/util/windows.dll"
fi
if [ "$scenario" = other_width ]; then
  if [ ! -f "${OTHER_WIDTH_DLL:-}" ]; then
    not_run "$scenario" "no DLL of the other width (${OTHER_WIDTH_DLL:-not named}): the other tree makes it"
    if [ "$scenario" = crash ]; then
  # The README's command shows each FAIL line of the report.
  found=$(grep -c '^FAIL ' "$dir/found.txt" 2>/dev/null || true)
  expect "README's \"$readme_find\" shows the report's $hosts FAIL lines: $found" [ "$found" = "$hosts" ]
fi
checks_done
  fi
  cp "$OTHER_WIDTH_DLL" "$dir/kit/$folder/$package/util/windows.dll"
  second=$(sed -n 's/^  { folder = "\([^"]*\)", exe = "\([^"]*\)", dll = "\([^"]*\)",$/\1 \2 \3/p' \
    "$dir/kit/$folder/tests/kit.lua" | sed -n 2p)
  set -- $second
  second_host=$1 second_exe=$2 second_dll=$3
  cp "$(dirname "$(dirname "$OTHER_WIDTH_DLL")")/$second_dll" "$dir/kit/$folder/$second_host/"
fi
if [ "$scenario" = no_mime ]; then
  rm -r "$dir/kit/$folder/$package/mime"
fi
case "$scenario" in other_lua|other_lua_alone)
  cp "$OTHER_LUA/lua.exe" "$OTHER_LUA"/lua5*.dll "$dir/kit/$folder/lua/"
  other_version=$(basename "$OTHER_LUA"/lua5*.dll .dll | sed 's/^lua\(.\)/\1./')
  kit_dll=$(sed -n 's/^  { folder = "lua", exe = "lua.exe", dll = "\([^"]*\)",$/\1/p' "$dir/kit/$folder/tests/kit.lua")
  kit_version=$(sed -n 's/^  lua_version = "Lua \(.*\)",$/\1/p' "$dir/kit/$folder/tests/kit.lua") ;;
esac
if [ "$scenario" = other_lua_alone ]; then rm "$dir/kit/$folder/lua/$kit_dll"; fi
case "$scenario" in crash|hang) cp "$BAD_MODULE_DLL" "$dir/kit/$folder/$package/util/windows.dll" ;; esac

# One run of the kit; what reached the terminal or the file is in
# $dir/lines, without Wine's cursor and colour sequences (Wine moves the
# cursor over a space rather than write it), in $dir/text with each line
# that the report folded (the lines after it, indented by four spaces)
# whole again, and its exit code in $dir/status.
run_kit() {
  rm -f "$dir/out.txt"
  status=0
  case "$scenario" in
    no_console) "$wine" "$WINE_CMD" /c "$(w "$wrapper")" < /dev/null > /dev/null 2>&1 || status=$? ;;
    *) "$PTYRUN" "$wine" "$WINE_CMD" /c "$(w "$wrapper")" > "$dir/terminal" || status=$? ;;
  esac
  if [ "$scenario" = console ]; then cp "$dir/terminal" "$dir/out.txt"; fi
  sed 's/\x1b\[[0-9]*C/ /g; s/\x1b\[[0-9;?]*[A-Za-z]//g' "$dir/out.txt" | tr -d '\r' > "$dir/lines"
  awk '/^    / && NR > 1 { sub(/^    /, " "); line = line $0; next }
    NR > 1 { print line } { line = $0 } END { if (NR) print line }' "$dir/lines" > "$dir/text"
  echo "$status" > "$dir/status"
  cat "$dir/text"
}
run_kit > /dev/null
# Wine's faults: under load it now and then starts no lua.exe for
# run-tests.cmd, whose cmd then says so (testing.cmd_started_nothing, which
# Debian's Lua asks of the kit's testing.lua), or hangs before it starts
# anything (ptyrun stops it after $PTYRUN_TIMEOUT seconds, with nothing on
# the terminal), and the kit never begins; or the kit's driver ends on a
# fault of Wine's that it found, with its WINE FAULT line.
text=$(cat "$dir/text")
status=$(cat "$dir/status")
if [ -s "$dir/mended.txt" ]; then wine_mended "$(tr -d '\r' < "$dir/mended.txt")"; fi
if ! printf '%s\n' "$text" | grep -q "^util.windows .* test kit ("; then
  if [ -z "$text" ] && [ "$status" = 124 ]; then wine_fault "Wine started nothing in $PTYRUN_TIMEOUT s"; fi
  evidence=$(kit_testing "io.write(t.cmd_started_nothing(io.read('*a')) or '')" < "$dir/text")
  if [ -n "$evidence" ]; then wine_fault "$evidence"; fi
fi
evidence=$(wine_fault_in "$text")
if [ -n "$evidence" ]; then wine_fault "the kit's driver: $evidence"; fi
sed 's/^/  | /' "$dir/lines"
echo "exit code $status"

expect() {  # WHAT COMMAND...
  what=$1; shift
  check "$scenario: $what" "$@" || true
}
# The kit's closing line, "P F N"; ends_with P F N, where "+" stands for
# any number above 0.
last=$(counts_of "$(cat "$dir/text")")
ends_with() {
  [ -n "$last" ] || return 1
  set -- "$@" $last
  matches "$1" "$4" && matches "$2" "$5" && matches "$3" "$6"
}
matches() { if [ "$1" = + ]; then [ "$2" -gt 0 ]; else [ "$2" = "$1" ]; fi; }
lines_matching() { grep -c -- "$1" "$dir/text" || true; }
# The plan that the driver states first, "planned N checks", and of them the
# checks it plans not to run here; the kit's whole plan, from its kit.lua.
planned=$(plan_of "$(cat "$dir/text")")
planned_not_run=$(sed -n "s/^\([0-9]*\) of them not to run here, by the kit's plan:$/\1/p" "$dir/text")
planned_not_run=${planned_not_run:-0}
kit_total=$(sed -n 's/^  total = \([0-9]*\),$/\1/p' "$dir/kit/$folder/tests/kit.lua")
total() { set -- $last; echo $(($1 + $2 + $3)); }
commit=$(grep -o 'at commit [0-9a-f]*' "$dir/release/$package/README.txt" | cut -d' ' -f3)
expect "names the kit and its arch" grep -q "^util.windows .* test kit (win" "$dir/text"
expect "names the commit, $commit" grep -q "^Built from commit $commit$" "$dir/text"
# Every group line's counts, added up, are the closing line's.
sum=$(group_counts_of "$(cat "$dir/text")" |
  awk '{ p += $1; f += $2; n += $3 } END { printf "%d %d %d", p, f, n }')
case "$scenario" in no_temp|missing_temp|code_page) ;; *)
  expect "the group lines add up to the closing line: $sum" [ "$sum" = "$last" ] ;; esac
if [ "$scenario" = no_temp ]; then bits="32-bit (x86)"; else bits="64-bit (AMD64)"; fi
expect "names Windows, $bits, under Wine" grep -q "^Windows: .*, $bits, under Wine [0-9.]*$" "$dir/text"
case "$scenario" in
  console) console="a console window" ;;
  no_console) console="none" ;;
  *) console="a console window, the report redirected to a file or a pipe" ;;
esac
expect "names where the report goes: $console" grep -qx "Console: $console" "$dir/text"
if [ "$scenario" != console ]; then
  # What reached a terminal may hold Wine's own cursor moves; a file holds
  # the report's lines as the driver wrote them. A path longer than a line
  # may go past, since the report never cuts one: it stands alone on a
  # line of its own (testing.write_line).
  long=$(awk 'length > 79 && !/^    [^ ]+$/' "$dir/lines" | head -n 1)
  expect "every line fits an 80-column console: $long" [ -z "$long" ]
fi
tab=$(printf '\t')
expect "no line holds a TAB" [ -z "$(grep -- "$tab" "$dir/lines" | head -n 1)" ]
totals_plan() { [ -n "$last" ] && [ -n "$planned" ] && [ "$(total)" = "$planned" ]; }
expect "its closing line totals its plan, $planned: $last" totals_plan
expect "its plan is the kit's, $kit_total: $planned" [ "$planned" = "$kit_total" ]
# Each host that starts: in other_width the second does not.
named=$hosts
if [ "$scenario" = other_width ]; then named=$((hosts - 1)); fi
if [ "$scenario" != code_page ]; then
  expect "names each host's Lua release and width" \
    [ "$(lines_matching '^[a-z-]*: Lua\(JIT\)\{0,1\} [0-9][^ ,]*, .*[0-9][0-9]-bit$')" = "$named" ]
fi
expect "states its time bound" grep -q "^Time bound: [0-9]* s for each of the [0-9]* programs" "$dir/text"
if [ "$scenario" = leftovers ]; then
  expect "removes the stopped run's folder, and says so" [ ! -e "$temp/${scratch_prefix}1-1" ]
  expect "says so" grep -q "^removed 1 scratch folder(s) that earlier runs left in " "$dir/text"
  expect "leaves the folders that are not its own" \
    [ "$(ls -A "$temp" | tr '\n' ' ')" = "${scratch_prefix}2-1 ${scratch_prefix}3-1 " ]
else
  expect "leaves its TEMP empty: $(cd "$temp" && find . -mindepth 1 | head -5 | tr '\n' ' ')" \
    [ -z "$(ls -A "$temp")" ]
fi
case "$scenario" in
  console|file|leftovers)
    expect "ends with N passed, 0 failed, and not run only what the plan says: $last" \
      ends_with + 0 "$planned_not_run"
    expect "exits with 0" [ "$status" = 0 ] ;;
  no_console)
    expect "says why, once per host, naming it" [ "$(lines_matching '^NOT RUN [a-z-]* console: the console checks: no console: run run-tests.cmd in a console window$')" = "$hosts" ]
    expect "ends with the rows not run: $last" ends_with + 0 +
    expect "exits with 1" [ "$status" = 1 ] ;;
  no_temp|missing_temp)
    expect "one failure, on TEMP" [ "$(lines_matching '^FAIL')" = 1 ]
    expect "the failure names TEMP" grep -q "^FAIL %TEMP%" "$dir/text"
    expect "ends with 0 passed, 1 failed, the rest not run: $last" ends_with 0 1 $((kit_total - 1))
    expect "exits with 1" [ "$status" = 1 ]
    expect "creates no TEMP folder" [ ! -e "$prefix/drive_c/util-windows-kit-missing" ] ;;
  no_load|other_width|crash|hang)
    case "$folder" in *win64*) width="a 32-bit DLL in a 64-bit Lua" ;; *) width="a 64-bit DLL in a 32-bit Lua" ;; esac
    case "$scenario" in
      no_load) cause='util\\windows.dll is no DLL: Bad EXE format for %1\. (loading util.windows from '"$package"'\\util\\windows.dll)' ;;
      other_width) cause="$width"': Bad EXE format for %1\. (loading util.windows from '"$package"'\\util\\windows.dll)' ;;
      crash) cause='[a-z]*\.exe crashed: exception 0xC0000005 (an access violation) in windows\.dll' ;;
      hang) cause='[a-z]*\.exe had not ended after 3 s (a hang?): the kit ended it' ;;
    esac
    expect "one failure per host, on require" [ "$(lines_matching '^FAIL')" = "$hosts" ]
    loading=$hosts
    if [ "$scenario" = other_width ]; then
      loading=$((hosts - 1))
      case "$folder" in *win64*) beside="a 32-bit DLL beside a 64-bit" ;; *) beside="a 64-bit DLL beside a 32-bit" ;; esac
      expect "the second host's failure names its Lua DLL's width" grep -q \
        "^FAIL $second_host require \"util.windows\": $second_dll is $beside $second_exe: $second_exe ended with status 0x" "$dir/text"
    fi
    expect "the failures are require's, each naming its cause: $cause" \
      [ "$(lines_matching '^FAIL [a-z-]* require "util.windows": '"$cause"'$')" = "$loading" ]
    expect "ends with $hosts failed and the rest not run: $last" ends_with 0 $hosts +
    expect "exits with 1" [ "$status" = 1 ] ;;
  other_lua|other_lua_alone)
    expect "one failure, the first host's, naming the Lua it is and the one the module needs" \
      [ "$(lines_matching "^FAIL lua require \"util.windows\": not tried: the host is Lua $other_version, and the module needs Lua $kit_version ($kit_dll)\$")" = 1 ]
    expect "no other failure" [ "$(lines_matching '^FAIL')" = 1 ]
    expect "names the first host's Lua" grep -q "^lua: Lua $other_version\." "$dir/text"
    expect "exits with 1" [ "$status" = 1 ] ;;
  code_page)
    expect "one failure, saying why and what to do" [ "$(lines_matching "^FAIL the kit runs from its folder: Lua cannot open the kit's files by its path, which it gets as .*?.* where a name holds characters outside this Windows' ANSI code page\. Move the kit to a folder whose path is plain ASCII, such as C:.kits$")" = 1 ]
    expect "ends with 0 passed, 1 failed, the rest not run: $last" ends_with 0 1 $((kit_total - 1))
    expect "exits with 1" [ "$status" = 1 ] ;;
  no_override)
    expect "the plant's check not run, once per host, with its reason" \
      [ "$(lines_matching '^NOT RUN .* the planted DLL did not reach the control program')" = "$hosts" ]
    expect "ends with $((hosts * 2)) not run: $last" ends_with + 0 $((hosts * 2))
    expect "exits with 1" [ "$status" = 1 ] ;;
  no_mime)
    expect "one failure per host, on the mime script, its cause first, then where and the places searched" \
      [ "$(lines_matching "^FAIL [a-z-]* mime stopped before its counts: module 'mime.core' not found (tests\\\\mime.lua:[0-9]*), searched: .*no file ")" = "$hosts" ]
    expect "the rest of its checks not run, once per host" \
      [ "$(lines_matching ' mime: 0 passed, 1 failed, [1-9][0-9]* not run$')" = "$hosts" ]
    expect "ends with $hosts failed: $last" ends_with + $hosts +
    expect "exits with 1" [ "$status" = 1 ] ;;
esac
if [ "$scenario" = crash ]; then
  # The README's command shows each FAIL line of the report.
  found=$(grep -c '^FAIL ' "$dir/found.txt" 2>/dev/null || true)
  expect "README's \"$readme_find\" shows the report's $hosts FAIL lines: $found" [ "$found" = "$hosts" ]
fi
checks_done
