# cmake -D FACT=<fact> -P tools/row_facts.cmake
# Prints a fact of the rows of cmake/WindowsLuas.cmake, as CMake reads them
# (cmake/LuaRows.cmake), space-separated, for the Makefile:
#   debian_versions  the versions of the rows that Debian packages (SOURCE)
#   sources          those rows' Debian source packages
#   interpreters     every interpreter that some row's HOSTS names
if(NOT FACT MATCHES "^(debian_versions|sources|interpreters)$")
  message(FATAL_ERROR "tools/row_facts.cmake: no fact \"${FACT}\"")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/LuaRows.cmake)
set(result)
foreach(version ${UTIL_WINDOWS_LUA_VERSIONS})
  lua_row(${version} SOURCE source)
  lua_row(${version} HOSTS hosts)
  if(FACT STREQUAL "debian_versions" AND source)
    list(APPEND result ${version})
  elseif(FACT STREQUAL "sources" AND source)
    list(APPEND result ${source})
  elseif(FACT STREQUAL "interpreters")
    list(APPEND result ${hosts})
  endif()
endforeach()
list(REMOVE_DUPLICATES result)
list(JOIN result " " result)
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${result}")
