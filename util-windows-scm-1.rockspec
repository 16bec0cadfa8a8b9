rockspec_format = "3.0"
package = "util-windows"
version = "scm-1"
source = {
  url = "git+file://./util-windows",  -- built in place with `luarocks make`
}
description = {
  summary = "DNS servers and console colours for Lua on Windows",
  detailed = [[
util.windows gives Lua programs on Windows (Lua 5.1 to 5.5, LuaJIT) the
IPv4 DNS servers the machine uses (get_nameservers) and the console's text
colour (get_consolecolor, set_consolecolor). It also builds on Linux, where
it reads the system resolver and drives the terminal.
]],
  license = "MIT",
}
dependencies = {
  "lua >= 5.1, < 5.6",
  "luasocket",  -- mime.core, delivered beside this module
}
-- The cmake type, since the build picks the platform's sources, reads the
-- Lua version from LUA_INCDIR's lua.h, and on Windows sets the DLL's link
-- flags and version resource; the builtin type would do none of that. A
-- Release build: optimized, without debug information. Each platform has its
-- full list, since LuaRocks merges platform tables by index. The tests are
-- off unless asked for.
build = {
  type = "cmake",
  platforms = {
    unix = {
      variables = {
        CMAKE_BUILD_TYPE = "Release",
        LUA_INCLUDE_DIR = "$(LUA_INCDIR)",
        UTIL_WINDOWS_MODULE_DIR = "$(LIBDIR)/util",
      },
    },
    windows = {
      variables = {
        CMAKE_BUILD_TYPE = "Release",
        LUA_INCLUDE_DIR = "$(LUA_INCDIR)",
        LUA_LIBRARY = "$(LUA_LIBDIR)/$(LUALIB)",
        UTIL_WINDOWS_MODULE_DIR = "$(LIBDIR)/util",
      },
    },
  },
}
