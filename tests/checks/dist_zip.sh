#!/bin/sh
# dist_zip.sh ZIP SOURCES TARBALLS
# The checks `make test` runs on each zip of dist/: a rocks server folder's
# zip against that folder (rocks_zip.py); any other's files and texts
# (zip.sh, but for a test kit) and the notices for every binary in it
# (notices.py); and every zip's READMEs' layout (texts.py) and its entries'
# time, and its rocks', which is the last commit's (zip_time.py). Their output
# comes out in one piece, so that zips checked side by side do not mix
# their lines.
# One closing line for the zip, the sum of theirs.
zip=$1 sources=$2 tarballs=$3
checks=$(dirname "$0")
. "$checks/checks.sh"
out=$(
  case $zip in
    *-rocks-lua*.zip)
      lua=${zip##*-rocks-lua}
      sub_check "$DEBIAN_PYTHON" "$checks/rocks_zip.py" "$zip" "$(dirname "$zip")/rocks/${lua%.zip}" ;;
    *-tests.zip)
      sub_check "$DEBIAN_PYTHON" "$checks/notices.py" "$zip" "$sources" "$tarballs" . ;;
    *)
      sub_check sh "$checks/zip.sh" "$zip"
      sub_check "$DEBIAN_PYTHON" "$checks/notices.py" "$zip" "$sources" "$tarballs" . ;;
  esac
  sub_check "$DEBIAN_PYTHON" "$checks/texts.py" "$zip"
  sub_check "$DEBIAN_PYTHON" "$checks/zip_time.py" "$zip" "$checks/../.."
  echo "$zip:"
  checks_done
)
status=$?
printf '%s\n' "$out"
exit $status
