# checks.sh, sourced by the shell checks: their counts and closing line,
# the reading of another program's closing line, and their side of the one
# seam for Wine's faults. Each line it prints goes through printf, as
# written: dash's echo would turn a "\t" or "\b" in a message into a TAB or
# a backspace.
#
#   check WHAT COMMAND...   COMMAND's success passes WHAT; its failure fails
#                           it, with a line "FAIL WHAT", and returns 1, for
#                           an `if ! check ...` that stops early; under
#                           set -e a script goes on past a failed check as
#                           `check ... || true`, where a bare call would end
#                           it there, without its closing line
#   fail WHAT               a failed check
#   not_run WHAT WHY [N]    N checks (1) that cannot run here, with a line
#                           "NOT RUN WHAT: WHY"
#   checks_done             the closing line "N passed, N failed, N not
#                           run", and the exit code: 1 on a failure, else
#                           $skip_code (ctest's skip) when something was
#                           not run, else 0
#   counts_of TEXT          the last closing line in TEXT, as "P F N", or
#                           nothing
#   group_counts_of TEXT    each line of TEXT that ends in a colon and the
#                           closing line's counts (the kit's group lines),
#                           as "P F N"
#   plan_of TEXT            the count of TEXT's first "planned N checks"
#                           line, or nothing
#   sub_check COMMAND...    runs another check program: prints its lines
#                           but its closing line, whose counts it adds in;
#                           a program with no closing line fails once
#   w PATH                  PATH as Windows programs under Wine see it,
#                           through its Z: drive, the file system's root
#                           (winepath would start Wine for each)
#   wine_fault EVIDENCE     Wine itself failed, on that evidence (a program
#                           that never started, never what the module
#                           returned): says so in one line, "WINE FAULT
#                           EVIDENCE", and ends with the code that
#                           wine/wine_run.sh reserves for that
#                           ($WINE_FAULT_CODE), which decides whether to run
#                           the test again; outside it, a failure
#   wine_fault_in TEXT      the evidence of TEXT's first "WINE FAULT" line,
#                           or nothing: what wine_run.sh reads of a test's
#                           output, and the kit's check of its driver's
#   wine_mended WHAT        the test stood in for something Wine failed to
#                           give it (a TEMP, say), and goes on: says so in
#                           one line, "WINE MENDED WHAT", which wine_run.sh
#                           turns into a line of its own, as for a retry
skip_code=77  # ctest's skip, as tests/CMakeLists.txt's skip_code
# The closing line's counts, as a sed and grep pattern, which every reader
# of it here uses.
counts_pattern='\([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) not run$'
checks_passed=0 checks_failed=0 checks_not_run=0
check() {
  what=$1
  shift
  if "$@"; then checks_passed=$((checks_passed + 1)); else fail "$what"; return 1; fi
}
fail() {
  printf 'FAIL %s\n' "$*"
  checks_failed=$((checks_failed + 1))
}
not_run() {
  printf 'NOT RUN %s: %s\n' "$1" "$2"
  checks_not_run=$((checks_not_run + ${3:-1}))
}
checks_done() {
  printf '%s passed, %s failed, %s not run\n' "$checks_passed" "$checks_failed" "$checks_not_run"
  if [ "$checks_failed" -gt 0 ]; then exit 1; fi
  if [ "$checks_not_run" -gt 0 ]; then exit "$skip_code"; fi
  exit 0
}
counts_of() {
  printf '%s\n' "$1" | tr -d '\r' | sed -n "s/^$counts_pattern/\\1 \\2 \\3/p" | tail -n 1
}
group_counts_of() {
  printf '%s\n' "$1" | tr -d '\r' | sed -n "s/^.*: $counts_pattern/\\1 \\2 \\3/p"
}
plan_of() {
  printf '%s\n' "$1" | tr -d '\r' | sed -n 's/^planned \([0-9]*\) checks$/\1/p' | head -n 1
}
sub_check() {
  sub_output=$("$@" 2>&1) || true
  printf '%s\n' "$sub_output" | grep -v "^$counts_pattern" || true
  sub_counts=$(counts_of "$sub_output")
  if [ -z "$sub_counts" ]; then
    fail "$*: no closing line"
    return 0
  fi
  set -- $sub_counts
  checks_passed=$((checks_passed + $1)) checks_failed=$((checks_failed + $2))
  checks_not_run=$((checks_not_run + $3))
}
w() { printf 'Z:%s' "$1" | tr / '\\'; }
wine_fault() {
  printf 'WINE FAULT %s\n' "$1"
  exit "${WINE_FAULT_CODE:-1}"
}
wine_fault_in() { printf '%s\n' "$1" | sed -n 's/^WINE FAULT //p' | head -n 1; }
wine_mended() { printf 'WINE MENDED %s\n' "$1"; }
