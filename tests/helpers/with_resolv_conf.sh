#!/bin/sh
# with_resolv_conf.sh RESOLV_CONF COMMAND...
# Runs COMMAND in a private mount namespace where RESOLV_CONF stands in for
# /etc/resolv.conf. Root makes one directly; another user makes it inside an
# unprivileged user namespace, where the kernel allows that, unless
# RESOLV_CONF_NEEDS_ROOT gives the reason why COMMAND cannot run in one.
# Elsewhere the test is skipped (ctest's skip code).
# Where NAMESPACE_FILE names a file (wine_run.sh gives one), a process that
# holds the namespace open writes its pid there: what a Windows program
# leaves running in the namespace once COMMAND has ended is Wine's, and
# wine_run.sh stops it, and then the holder (which ends by itself after
# ten minutes, should nobody stop it).
set -eu
. "$(dirname "$0")/../checks/checks.sh"
fixture=$1; shift
if [ "$(id -u)" = 0 ]; then
  namespace="unshare -m --propagation private"
elif [ -n "${RESOLV_CONF_NEEDS_ROOT:-}" ]; then
  echo "skipped: binding a resolv.conf fixture needs root here: $RESOLV_CONF_NEEDS_ROOT"
  exit "$skip_code"
else
  namespace="unshare -rm --propagation private"
fi
if ! $namespace true 2>/dev/null; then
  echo "skipped: this system does not allow a private mount namespace ($namespace)"
  exit "$skip_code"
fi
exec $namespace sh -c '
  fixture=$1; shift
  mount --bind "$fixture" /etc/resolv.conf || exit 1
  if [ -n "${NAMESPACE_FILE:-}" ]; then
    sleep 600 < /dev/null > /dev/null 2>&1 &
    echo $! > "$NAMESPACE_FILE"
  fi
  exec "$@"' with_resolv_conf "$fixture" "$@"
