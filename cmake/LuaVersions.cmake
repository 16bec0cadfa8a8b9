# The Luas this module serves, as the rows of cmake/WindowsLuas.cmake list
# them, read from that file for every tree, the Linux ones too:
#   UTIL_WINDOWS_LUA_VERSIONS  the rows' Lua versions, in order (5.1 ...)
#   UTIL_WINDOWS_LUA_HOSTS     each row's hosts, as <version>:<interpreter>
#                              (5.1:lua, 5.1:luajit, 5.2:lua ...)
# The configure accepts a lua.h of these versions alone, the Linux tests'
# hosts are these interpreters, and the READMEs' marks name them.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/WindowsLuas.cmake lua_rows REGEX "^windows_lua\\(")
set(UTIL_WINDOWS_LUA_VERSIONS)
set(UTIL_WINDOWS_LUA_HOSTS)
foreach(row ${lua_rows})
  if(NOT row MATCHES "^windows_lua\\(([0-9]+\\.[0-9]+) .* HOSTS(( [a-z]+)+)( [A-Z]|\\)|$)")
    message(FATAL_ERROR "cmake/WindowsLuas.cmake: ${row}: no version, or no HOSTS")
  endif()
  set(version ${CMAKE_MATCH_1})
  list(APPEND UTIL_WINDOWS_LUA_VERSIONS ${version})
  string(REGEX MATCHALL "[a-z]+" interpreters "${CMAKE_MATCH_2}")
  foreach(interpreter ${interpreters})
    list(APPEND UTIL_WINDOWS_LUA_HOSTS ${version}:${interpreter})
  endforeach()
endforeach()
unset(lua_rows)
