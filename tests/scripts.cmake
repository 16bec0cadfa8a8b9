# The Lua-level tests: one row for each script in tests/lua/, naming where
# it runs. Adding a script that runs everywhere is one row here.
#
#   HOSTS    native    every Linux interpreter (tests/linux_hosts.cmake)
#            valgrind  lua5.1 under valgrind memcheck
#            windows   every Windows interpreter under Wine (tests/windows_hosts.cmake)
#            kit       every host of the test kit (tests/kit/run.lua); under
#                      Wine, every Windows host, as the windows host does,
#                      and again in each whole kit's run (tests/kit/check.sh);
#                      the kit gives no CHILD, ENV, ARGS or RESOLV_CONF
#   CHILD    the script runs in the tree's own Lua (lua5.1 on Linux) and
#            starts the interpreter under test, whose command is arg[1]
#   RESOLV_CONF FILE stands in for /etc/resolv.conf; or "each": one test for
#            each fixtures/*.conf, which stands in for it, with its path as
#            arg[1]
#   ARGS     further arguments, after those above
#   ENV      VARIABLE=VALUE... of its own
#   HELPERS  further files of tests/lua/ that the kit ships for it
#   NAME     the test's name after its host's prefix, if not the script's
#   CHECKS   what the script checks, for the list in the kit's README: every
#            row the kit runs says it
#   WINE_ONLY why only Wine can run it (a resolv.conf fixture, a Wine DLL
#            override, a Linux terminal): every row of the windows host
#            says it, and the kit leaves that row out
#
# The tree that includes this defines lua_test() (tests/lua_test.cmake),
# and add_<host>_lua_test(NAME SCRIPT CHILD COMMAND ENV HELPERS ARGS...) for
# each host it serves, which lua_test() calls for each test of a row: COMMAND
# is what the interpreter's command runs under (the resolv.conf fixture), or
# empty. Rows name hosts of other trees too.

lua_test(entry                 HOSTS native valgrind kit
  CHECKS "loading the module, and the functions and version it gives")
lua_test(strict_globals        HOSTS native kit
  CHECKS "loading it under a strict globals table")
lua_test(errors                HOSTS native kit
  CHECKS "Lua errors raised in the module under pcall, xpcall and coroutines")
lua_test(numbers               HOSTS native kit
  CHECKS "the numbers set_consolecolor takes and refuses")
lua_test(mime                  HOSTS native kit
  CHECKS "LuaSocket's mime.core of the package folder, beside the module")
lua_test(host_fixes            HOSTS native kit
  CHECKS "the security fixes of the kit's own interpreters, where Debian's
  sources carry any")
lua_test(nameservers_host      HOSTS native valgrind windows
  WINE_ONLY "it reads /etc/resolv.conf, which Wine's DNS client reads too")
lua_test(nameservers_fixture   HOSTS native windows RESOLV_CONF each
  WINE_ONLY "a resolv.conf fixture stands in for what Wine's DNS client reads")
lua_test(nameservers_fresh     HOSTS native NAME resolv.fresh
  RESOLV_CONF fixtures/fresh/before.conf ARGS fixtures/fresh)
lua_test(nameservers_no_dnsapi HOSTS windows ENV WINEDLLOVERRIDES=dnsapi=
  WINE_ONLY "a Wine DLL override takes dnsapi.dll away")
lua_test(dnsapi_planted        HOSTS kit
  CHECKS "a dnsapi.dll planted beside the host: a program that imports DNSAPI
  must get it (it answers 6.6.6.6), and then the module must not")
lua_test(console_redirected    HOSTS native valgrind kit HELPERS console_child.lua
  CHECKS "standard output redirected to a file and to a pipe")
lua_test(console_redirected_posix HOSTS native valgrind windows CHILD
  WINE_ONLY "a POSIX shell redirects the Windows child's streams")
lua_test(console_terminal      HOSTS native valgrind CHILD)
lua_test(console_terminal_wine HOSTS windows CHILD
  WINE_ONLY "it reads what Wine's console writes to a Linux terminal")
lua_test(palette               HOSTS native windows CHILD
  WINE_ONLY "it reads what Wine's console writes to a Linux terminal")
