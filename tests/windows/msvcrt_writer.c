/* A Lua C module built by MinGW, as a user's other C modules are: it writes
   through msvcrt's own stdout, which it makes fully buffered, so that its
   text waits in msvcrt's buffer until something flushes it. In a host of
   another C runtime (the UCRT, msvcr80) nothing of the host's flushes that
   buffer; the console tests see whether set_consolecolor does. */
#include <stdio.h>

#include <lauxlib.h>
#include <lua.h>

static int write_text(lua_State *L) {
  fputs(luaL_checkstring(L, 1), stdout);
  return 0;
}

__declspec(dllexport) int luaopen_msvcrt_writer(lua_State *L) {
  static char buffer[4096];
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  lua_newtable(L);
  lua_pushcfunction(L, write_text);
  lua_setfield(L, -2, "write");
  return 1;
}
