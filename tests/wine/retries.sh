#!/bin/sh
# retries.sh LOG
# The last lines of `make test`: how many times a test ran again, each on
# evidence that Wine itself failed (the RETRY lines that
# tests/wine/wine_run.sh appends to LOG), and which, or that there were
# none; and what the seam mended without a second run (its MENDED lines).
log=$1
retries=$(grep -c '^RETRY ' "$log" 2>/dev/null || true)
if [ "${RETRIES:-}" = 0 ]; then
  echo "== retries: none, since RETRIES=0 turned them off"
elif [ "${retries:-0}" -gt 0 ]; then
  echo "== retries: $retries, each on evidence that Wine itself failed:"
  grep '^RETRY ' "$log" | sort
else
  echo "== retries: none"
fi
mended=$(grep -c '^MENDED ' "$log" 2>/dev/null || true)
if [ "${mended:-0}" -gt 0 ]; then
  echo "== mended by the seam, without a second run: $mended:"
  grep '^MENDED ' "$log" | sort
fi
