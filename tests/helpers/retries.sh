#!/bin/sh
# retries.sh LOG
# The last lines of `make test`: how many times a test ran again, each on
# evidence that Wine itself failed (the RETRY lines that
# tests/helpers/wine_run.sh appends to LOG), and which; or that there were
# none.
log=$1
if [ "${RETRIES:-}" = 0 ]; then
  echo "== retries: none, since RETRIES=0 turned them off"
elif [ -s "$log" ]; then
  echo "== retries: $(wc -l < "$log"), each on evidence that Wine itself failed:"
  sort "$log"
else
  echo "== retries: none"
fi
