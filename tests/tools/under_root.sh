#!/bin/sh
# under_root.sh RESOLV_CONF COMMAND...
# Runs COMMAND in a private mount namespace where RESOLV_CONF stands in for
# /etc/resolv.conf. That takes root; elsewhere the test is skipped (77).
set -eu
fixture=$1; shift
if [ "$(id -u)" != 0 ]; then
  echo "skipped: binding a resolv.conf fixture needs root (a private mount namespace)"
  exit 77
fi
if ! unshare -m --propagation private true 2>/dev/null; then
  echo "skipped: this system does not allow a private mount namespace (unshare -m)"
  exit 77
fi
exec unshare -m --propagation private sh -c '
  fixture=$1; shift
  mount --bind "$fixture" /etc/resolv.conf || exit 1
  exec "$@"' under_root "$fixture" "$@"
