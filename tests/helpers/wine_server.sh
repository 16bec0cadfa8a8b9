# wine_server.sh, sourced by wine_start.sh and wine_run.sh: the one way the
# tests start a prefix's wineserver.
#
#   start_wine_server WINE  starts the one persistent wineserver of
#                           $WINEPREFIX, and then its Windows services
#
# The server starts outside any private mount namespace: it opens files for
# its clients, so a server started inside a fixture's namespace would show
# that fixture to every test. The services (wineboot, services.exe and the
# drivers it starts) are started here, by a program of our own with
# /dev/null for its streams: the first program of a new server starts them
# otherwise, and they keep that program's terminal or pipe open for as long
# as they run, so a test whose program was first would wait for the end of
# its output until it timed out (seen in a test whose server was started
# anew between two tries). setsid -w waits for wineserver, which returns
# once its daemon is ready: without it, under load, wineboot could start a
# server of its own first, one that ends whenever the prefix is idle, and
# ours would not start at all. The server's own error messages go to
# wineserver.log in the prefix, where a test that finds its server ended
# looks.
start_wine_server() {
  setsid -w "$WINESERVER" -p < /dev/null > /dev/null 2>> "$WINEPREFIX/wineserver.log"
  setarch -R "$1" wineboot -i < /dev/null > /dev/null 2>&1
}
