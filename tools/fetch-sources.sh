#!/bin/sh
# fetch-sources.sh FOLDER PACKAGE...
# Fetches each of Debian's source packages into FOLDER with apt, which checks
# them against the archive's index: the upstream tarball and Debian's part,
# whose patches the build applies. Where the archive cannot give Debian's
# part, it says so loudly and fetches the upstream tarball alone, which the
# build then uses without Debian's patches (and says so again).
set -eu
folder=$1; shift
mkdir -p "$folder"
cd "$folder"
for package in "$@"; do
  if ! apt-get source -q --download-only "$package" > apt.log 2>&1; then
    cat apt.log
    echo "=================================================================="
    echo "WARNING: apt could not fetch all of Debian's $package source package;"
    echo "taking its upstream tarball alone, WITHOUT Debian's patches."
    echo "=================================================================="
    rm -f "$package"_*.debian.tar.*
    apt-get source -q --download-only --tar-only "$package"
  fi
done
rm -f apt.log
