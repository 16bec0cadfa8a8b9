#!/bin/sh
# with_resolv_conf.sh RESOLV_CONF COMMAND...
# Runs COMMAND in a private mount namespace where RESOLV_CONF stands in for
# /etc/resolv.conf. Root makes one directly; another user makes it inside an
# unprivileged user namespace, where the kernel allows that, unless
# RESOLV_CONF_NEEDS_ROOT gives the reason why COMMAND cannot run in one.
# Elsewhere the test is skipped (77).
set -eu
fixture=$1; shift
if [ "$(id -u)" = 0 ]; then
  namespace="unshare -m --propagation private"
elif [ -n "${RESOLV_CONF_NEEDS_ROOT:-}" ]; then
  echo "skipped: binding a resolv.conf fixture needs root here: $RESOLV_CONF_NEEDS_ROOT"
  exit 77
else
  namespace="unshare -rm --propagation private"
fi
if ! $namespace true 2>/dev/null; then
  echo "skipped: this system does not allow a private mount namespace ($namespace)"
  exit 77
fi
exec $namespace sh -c '
  fixture=$1; shift
  mount --bind "$fixture" /etc/resolv.conf || exit 1
  exec "$@"' with_resolv_conf "$fixture" "$@"
