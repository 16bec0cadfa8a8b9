# The rows of cmake/WindowsLuas.cmake, read here alone, by CMake itself, for
# every tree (cmake/LuaVersions.cmake) and for the Makefile
# (tools/row_facts.cmake). windows_lua() checks a row and records it:
# UTIL_WINDOWS_LUA_VERSIONS, the one list of the rows' versions, in order
# (5.1 ...), which every list of Luas is made from: the configure accepts a
# lua.h of these alone, the rockspecs' range and the READMEs' marks cover
# them. The global property LUA_ROW_<version>_<KEY> holds each of a row's
# values, for the KEYs SOURCE, TARBALL, SHA256, TAR_SHA256, REPOSITORY, DLL,
# DEBIAN_MAKE, DEBIAN_PATHS, HOSTS, WINDOWS_HOSTS and FLAGS (empty where the
# row gives none).
#
# windows_lua(VERSION SOURCE PACKAGE | TARBALL FILE SHA256 SUM TAR_SHA256 SUM
#   REPOSITORY URL, DLL FILE
#   HOSTS INTERPRETER... [WINDOWS_HOSTS ucrt|vc8...] [FLAGS FLAG...]
#   [DEBIAN_MAKE PATCH DEBIAN_PATHS PATCH]): what each is, the rows' file
# says; a SOURCE names its two patches, and a TARBALL none.
set(lua_row_values SOURCE TARBALL SHA256 TAR_SHA256 REPOSITORY DLL DEBIAN_MAKE DEBIAN_PATHS)
set(lua_row_lists HOSTS WINDOWS_HOSTS FLAGS)
set(lua_other_runtimes ucrt vc8)  # what a row's WINDOWS_HOSTS may name
function(windows_lua version)
  cmake_parse_arguments(PARSE_ARGV 1 row "" "${lua_row_values}" "${lua_row_lists}")
  set(debian_row FALSE)
  if(row_SOURCE AND row_DEBIAN_MAKE AND row_DEBIAN_PATHS AND NOT row_TARBALL)
    set(debian_row TRUE)
  endif()
  set(tarball_row FALSE)
  if(row_TARBALL AND row_SHA256 AND row_TAR_SHA256 AND row_REPOSITORY AND NOT row_SOURCE
     AND NOT row_DEBIAN_MAKE
     AND NOT row_DEBIAN_PATHS)
    set(tarball_row TRUE)
  endif()
  set(other_hosts ${row_WINDOWS_HOSTS})
  list(REMOVE_ITEM other_hosts ${lua_other_runtimes})
  if(NOT version MATCHES "^[0-9]+\\.[0-9]+$" OR row_UNPARSED_ARGUMENTS OR NOT row_DLL
     OR NOT row_HOSTS OR other_hosts OR NOT (debian_row OR tarball_row))
    message(FATAL_ERROR "windows_lua(${version} ${ARGN}): a row is VERSION, then SOURCE "
      "<package> or TARBALL <file> SHA256 <sum> TAR_SHA256 <sum> REPOSITORY <git URL>, "
      "then DLL <file> HOSTS <interpreter>... "
      "[WINDOWS_HOSTS ucrt|vc8...] [FLAGS <flag>...], and for a SOURCE DEBIAN_MAKE <patch> "
      "DEBIAN_PATHS <patch>")
  endif()
  list(APPEND UTIL_WINDOWS_LUA_VERSIONS ${version})
  set(UTIL_WINDOWS_LUA_VERSIONS ${UTIL_WINDOWS_LUA_VERSIONS} PARENT_SCOPE)
  foreach(key ${lua_row_values} ${lua_row_lists})
    set_property(GLOBAL PROPERTY LUA_ROW_${version}_${key} "${row_${key}}")
  endforeach()
endfunction()

set(UTIL_WINDOWS_LUA_VERSIONS)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsLuas.cmake)

# lua_row(VERSION KEY OUT): a value of the row of VERSION.
function(lua_row version key out)
  get_property(value GLOBAL PROPERTY LUA_ROW_${version}_${key})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
