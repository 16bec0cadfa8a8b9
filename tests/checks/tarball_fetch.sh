#!/bin/sh
# tarball_fetch.sh SOURCE_DIR
# The fetch of a tarball that Debian lacks (cmake/Tarballs.cmake), against
# servers of this test's own on 127.0.0.1 alone, for a tarball of a git
# repository of its own, made as the configure tells a user to make one:
# - the tarball packed by another gzip (its own SHA-256 differs, its tar's
#   does not) is fetched, used, and kept in the cache;
# - a tarball whose tar differs is refused, deleted, and nothing unpacked;
# - a server that never answers leaves it out within the time allowed;
# - a 404 leaves it out at once;
# - with the file already in the cache, or the fetch off, nothing is
#   fetched, and the cache's file is used.
set -eu
. "$(dirname "$0")/checks.sh"
source_dir=$1
scratch=$(mktemp -d)
pids=
trap 'kill $pids 2>/dev/null; rm -rf "$scratch"' EXIT
name=demo-1.0.0.tar.gz

# A repository with the tag v1.0.0, and its tarball as the configure's
# by-hand line makes it.
git init -q "$scratch/repository"
(cd "$scratch/repository" && printf 'one\n' > a.txt && git add a.txt &&
  git -c user.name=t -c user.email=t@localhost commit -q -m one && git tag v1.0.0)
mkdir "$scratch/made" "$scratch/none"
by_hand=$(cmake -DNAME=$name -DSHA256=0 -DTAR_SHA256=0 -DURL= -DREPOSITORY="$scratch/repository" \
  -DLUA_TARBALLS="$scratch/made" -DTARBALL_CACHE="$scratch/unused" \
  -P "$source_dir/tests/checks/tarball_fetch.cmake" 2>&1 | sed -n 's/^-- by hand: //p')
echo "by hand: $by_hand"
check "the configure's by-hand commands make the tarball" \
  sh -c "cd '$scratch' && $by_hand && [ -s '$scratch/made/$name' ]" || true
sha256=$(sha256sum < "$scratch/made/$name" | cut -c1-64)
tar_sha256=$(gzip -dc "$scratch/made/$name" | sha256sum | cut -c1-64)

# What the servers give: the tarball packed by another gzip, and one whose
# tar has another file.
mkdir -p "$scratch/served/repacked" "$scratch/served/tampered"
gzip -dc "$scratch/made/$name" | gzip -1 > "$scratch/served/repacked/$name"
(cd "$scratch/repository" && printf 'two\n' > a.txt &&
  git -c user.name=t -c user.email=t@localhost commit -q -am two &&
  git archive --format=tar --prefix=demo-1.0.0/ HEAD | gzip -n > "$scratch/served/tampered/$name")
check "the repacked file's own SHA-256 differs" \
  [ "$(sha256sum < "$scratch/served/repacked/$name" | cut -c1-64)" != "$sha256" ] || true
# One server of files, and one that takes connections and never answers.
"$DEBIAN_PYTHON" -u -m http.server --bind 127.0.0.1 --directory "$scratch/served" 0 \
  > "$scratch/http.log" 2>&1 &
pids="$pids $!"
"$DEBIAN_PYTHON" -u -c 'import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True)
held = []
while True: held.append(s.accept()[0])' > "$scratch/silent.port" &
pids="$pids $!"
for _ in $(seq 50); do
  grep -q "port" "$scratch/http.log" 2>/dev/null && [ -s "$scratch/silent.port" ] && break
  sleep 0.1
done
port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$scratch/http.log" | head -n 1)
silent=$(cat "$scratch/silent.port")

# fetch CASE URL [SECONDS]: one configure's finding of the tarball, in a
# cache of its own, its output in $out and its time in $took.
fetch() {
  cache=$scratch/cache-$1
  start=$(date +%s)
  out=$(cmake -DNAME=$name -DSHA256="$sha256" -DTAR_SHA256="$tar_sha256" -DURL="$2" \
    -DREPOSITORY="$scratch/repository" -DLUA_TARBALLS="$scratch/none" -DTARBALL_CACHE="$cache" \
    -DTARBALL_FETCH_SECONDS="${3:-30}" -DUTIL_WINDOWS_FETCH_TARBALLS="${4:-ON}" \
    -P "$source_dir/tests/checks/tarball_fetch.cmake" 2>&1)
  took=$(($(date +%s) - start))
  printf '%s\n' "$out" | grep -v "^-- by hand" | sed "s/^/  $1 | /"
}
lines() { printf '%s\n' "$out" | grep -c "$1" || true; }
# all COMMAND... -- COMMAND... ...: each command succeeds.
all() {
  while [ $# -gt 0 ]; do
    command=
    while [ $# -gt 0 ] && [ "$1" != -- ]; do command="$command '$1'"; shift; done
    [ $# -gt 0 ] && shift
    eval "$command" || return 1
  done
}

fetch repacked "http://127.0.0.1:$port/repacked/$name"
check "repacked: used" [ "$(lines "^-- found: $cache/$name$")" = 1 ] || true
check "repacked: kept in the cache, and unpacked" \
  all [ -s "$cache/$name" ] -- [ -d "$cache/unpacked/demo-1.0.0" ] || true
check "repacked: one line as it starts, one as it ends" \
  all [ "$(lines '^-- Fetching ')" = 1 ] -- [ "$(lines '^-- Fetched ')" = 1 ] || true
fetch repacked "http://127.0.0.1:1/x"
check "repacked: once in the cache, not fetched again" \
  all [ "$(lines '^-- Fetching')" = 0 ] -- [ "$(lines "^-- found: $cache/$name$")" = 1 ] || true

fetch tampered "http://127.0.0.1:$port/tampered/$name"
check "tampered: refused" [ "$(lines "^-- demo left out: .* has SHA-256 [0-9a-f]*, of its tar [0-9a-f]*, not the SHA-256 $sha256 nor the tar's $tar_sha256: deleted")" = 1 ] || true
check "tampered: deleted, and nothing unpacked" \
  all [ ! -e "$cache/$name" ] -- [ ! -e "$cache/$name.part" ] -- [ ! -e "$cache/unpacked" ] || true

fetch silent "http://127.0.0.1:$silent/$name" 3
check "silent: left out" [ "$(lines '^-- demo left out: .*its fetch failed')" = 1 ] || true
check "silent: within the 3 s allowed, and a second: $took s" [ "$took" -le 4 ] || true

fetch missing "http://127.0.0.1:$port/missing/$name"
check "404: left out, and how to make it, in one line" \
  [ "$(lines '^-- demo left out: .*its fetch failed: .*404.*; put it there .*; to make it from its own repository: git clone ')" = 1 ] || true
check "404: at once: $took s" [ "$took" -le 1 ] || true
fetch missing "http://127.0.0.1:$port/repacked/$name"
# The trees after the first say less.
check "a failed fetch is not tried again at once, and said again in short" \
  all [ "$(lines '^-- Fetching')" = 0 ] -- \
  [ "$(lines "^-- demo left out: no $name, whose fetch failed [0-9]* s ago (said then")" = 1 ] -- \
  [ "$(lines 'put it there\|http:')" = 0 ] || true

fetch off "http://127.0.0.1:$port/repacked/$name" 30 OFF
check "with the fetch off: nothing fetched" \
  all [ "$(lines '^-- Fetching')" = 0 ] -- [ ! -e "$cache/$name" ] || true
# A tree without the fetch takes what another tree of the clone fetched.
fetch repacked "http://127.0.0.1:1/nothing" 30 OFF
check "with the fetch off: the cache's file used" \
  all [ "$(lines '^-- Fetching')" = 0 ] -- [ "$(lines "^-- found: $cache/$name$")" = 1 ] || true
checks_done
