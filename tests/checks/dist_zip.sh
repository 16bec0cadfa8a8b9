#!/bin/sh
# dist_zip.sh ZIP SOURCES
# The checks `make test` runs on each zip of dist/: a rocks server folder's
# zip against that folder (rocks_zip.py); any other's files and texts
# (zip.sh, but for a test kit), the notices for every binary in it
# (notices.py) and its READMEs' layout (texts.py). Their output comes out in
# one piece, so that zips checked side by side do not mix their lines.
zip=$1 sources=$2
checks=$(dirname "$0")
case $zip in *-rocks-lua*.zip)
  lua=${zip##*-rocks-lua}
  exec /usr/bin/python3 "$checks/rocks_zip.py" "$zip" "$(dirname "$zip")/rocks/${lua%.zip}" ;;
esac
out=$( {
  case $zip in *-tests.zip) ;; *) sh "$checks/zip.sh" "$zip" || exit 1 ;; esac
  /usr/bin/python3 "$checks/notices.py" "$zip" "$sources" . &&
    /usr/bin/python3 "$checks/texts.py" "$zip"
} 2>&1 )
status=$?
printf '%s\n' "$out"
exit $status
