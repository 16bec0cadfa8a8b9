# The Windows checks across Luas and builds: each zip's module in each host
# of another Lua, the rock's Windows build, Windows LuaRocks
# (luarocks.cmake), the release rockspec in each module rock, the seam for
# Wine's faults, the Wine prefixes kept apart, and an MSVC-style compiler
# refused. The prefixes' check comes last, once every prefix is made.
#
# Included by tests/CMakeLists.txt after the hosts (windows_hosts.cmake) and
# every other Windows test, with the rock targets rocks_lua<version> of
# cmake/WindowsRocks.cmake.

# Each zip's module in each host of another Lua, with only the host's own
# Lua DLL to hand: a clear failure of require, not a crash.
set(wrong_lua_cases)
foreach(version ${windows_luas})
  facts(lua${version} modules=LUA_FOLDER)
  foreach(host ${windows_hosts})
    facts(host_${host} host_version=LUA_VERSION interpreter=INTERPRETER)
    if(NOT host_version STREQUAL version)
      list(APPEND wrong_lua_cases "${modules}|${interpreter}|Module not found.")
    endif()
  endforeach()
endforeach()
wine_test(wine.wrong_lua wine
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/wrong_lua.sh .dll ${WINE_LOADER}
    ${wrong_lua_cases})

# The rock's Windows build against each row's Lua as a user's own Lua; and
# an MSVC-style compiler, which configuring refuses.
foreach(version ${windows_luas})
  facts(lua${version} sources=LUA_SOURCES folder=LUA_FOLDER)
  wine_test(wine.rock.lua${version} wine ENVIRONMENT HOST_LUA=${HOST_LUA}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/rock_windows.sh ${CMAKE_SOURCE_DIR}
      ${CMAKE_TOOLCHAIN_FILE} ${sources} ${folder}/lua.exe ${version} ${WINE_LOADER})
endforeach()
include(luarocks.cmake)

# Each module rock carries the release rockspec, pinned to its own Lua.
set(module_rocks)
foreach(version ${windows_luas})
  facts(rocks_lua${version} rocks=ROCKS)
  list(GET rocks 0 module_rock)
  list(APPEND module_rocks ${module_rock})
endforeach()
add_test(NAME rockspec.release
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/release_rockspec.sh ${CMAKE_SOURCE_DIR}
    ${UTIL_WINDOWS_LUA_VERSIONS} ${RELEASE_ROCKSPEC} ${module_rocks})

# The seam for Wine's faults itself, in a prefix of its own, whose server
# it ends: outside wine_test(), whose own seam would see that too; and not
# while the prefixes' check below reads that prefix.
add_wine_prefix(wine_seam)
get_property(seam_folder GLOBAL PROPERTY wine_seam_folder)
wine_environment(seam_env ${seam_folder})
add_test(NAME wine.seam
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/wine_seam.sh ${wine_dir}/wine_run.sh
    ${WINE_LOADER})
set_tests_properties(wine.seam PROPERTIES FIXTURES_REQUIRED wine_seam RESOURCE_LOCK wine_seam
  ENVIRONMENT "${seam_env};WINE_RUN_TIMEOUT=${wine_run_timeout}")

# What a change in one prefix does to the others: nothing.
get_property(prefix_folders GLOBAL PROPERTY wine_prefix_folders)
get_property(prefixes GLOBAL PROPERTY wine_prefixes)
wine_test(wine.prefixes_apart wine_dns
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/prefixes_apart.sh ${WINE_LOADER}
    ${WINE_TEMPLATE} ${WINE_SYSTEM_FOLDER} ${prefix_folders})
set_tests_properties(wine.prefixes_apart PROPERTIES FIXTURES_REQUIRED "${prefixes}"
  RESOURCE_LOCK wine_seam)

add_test(NAME configure.msvc_refused
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/msvc_refused.sh ${CMAKE_SOURCE_DIR})
