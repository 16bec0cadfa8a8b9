#!/bin/sh
# check.sh VALIDATOR WORKFLOW
# The CI workflow as GitHub's schema takes it: action-validator (the npm
# package @action-validator/cli, pinned in package-lock.json beside this)
# passes WORKFLOW, and fails each copy of it with a planted mistake, so a
# pass means something. A plant that no longer changes the file fails too:
# then it tests nothing.
set -eu
. "$(dirname "$0")/../checks/checks.sh"
validator=$1 workflow=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
check "$workflow passes" "$validator" "$workflow" || true
# Each plant: what it is, and the sed script that makes it.
plants="a misspelt key, runs-onn|s/^    runs-on: windows-latest/    runs-onn: windows-latest/
a job that needs one that does not exist|s/^    needs: debian$/    needs: debain/
a step with both uses and run|s|^      - uses: actions/checkout@v4\$|      - uses: actions/checkout@v4\\n        run: make|
an event that does not exist|s/^  push:$/  pushed:/"
printf '%s\n' "$plants" > "$dir/plants"
while IFS='|' read -r what script; do
  sed "$script" "$workflow" > "$dir/planted.yml"
  if cmp -s "$workflow" "$dir/planted.yml"; then
    fail "$what: the plant changes nothing in $workflow"
  elif "$validator" "$dir/planted.yml" > "$dir/out" 2>&1; then
    fail "$what: passed"
  else
    check "$what: fails" true || true
  fi
done < "$dir/plants"
checks_done
