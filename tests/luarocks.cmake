# Windows LuaRocks under Wine, offline, installing the binary rocks of each
# Windows Lua (cmake/WindowsRocks.cmake) with no compiler, with lfs
# cross-built from Debian's lua-filesystem source and 7-Zip's 7za.exe from
# Debian's 7zip source. Which LuaRocks runs on which Lua is below; what each
# test does is in checks/luarocks_windows.sh.
#
# Included by tests/windows_checks.cmake, with add_wine_prefix(),
# wine_test() and windows_luas (windows_environment.cmake), the rock
# targets rocks_lua<version> (cmake/WindowsRocks.cmake), first_lua
# (cmake/WindowsLua.cmake), MIME_VERSION, SOCKET_VERSION and
# LUASOCKET_VERSION (cmake/LuaSocket.cmake) and MINGW_TRIPLET
# (cmake/WindowsArch.cmake). _7ZIP_DEBIAN_STAMP is what
# extract_debian_source(7zip), below, gives.
extract_debian_source(luarocks luarocks_root)
extract_debian_source(lua-filesystem lfs_root)

# 7za.exe, with 7-Zip's own makefile for MinGW and the cross compilers,
# unoptimized (FLAGS_BASE comes after its -O2): it only unpacks and packs
# the tests' few small rocks, and at -O2 it took some 560 s of CPU to build
# for win64 (the longest step of a fresh tree's build), and 460 s at -O0.
# It is a tool of the tests, not of the tree's arch: a 32-bit 7za.exe runs
# in every prefix here, so a tree may take one that another tree builds
# (SEVENZIP_EXE), as the Makefile's 64-bit tree takes the 32-bit tree's,
# and then builds none.
set(SEVENZIP_EXE "" CACHE FILEPATH
  "A 7za.exe that another tree builds, for the LuaRocks tests; empty: this tree builds its own")
if(SEVENZIP_EXE)
  set(sevenzip ${SEVENZIP_EXE})
else()
  extract_debian_source(7zip sevenzip_root)
  set(sevenzip_build ${CMAKE_BINARY_DIR}/7zip-build)
  set(sevenzip ${CMAKE_BINARY_DIR}/luarocks/7za.exe)
  set(cross ${MINGW_TRIPLET}-)
  add_custom_command(OUTPUT ${sevenzip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${sevenzip_build}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${sevenzip_root} ${sevenzip_build}
    COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS
      make -C ${sevenzip_build}/CPP/7zip/Bundles/Alone -f makefile.gcc -j 8 -s
      IS_MINGW=1 MY_ARCH= LDFLAGS_STATIC_2=-static FLAGS_BASE=-O0
      CC=${cross}gcc CXX=${cross}g++ RC=${cross}windres
    COMMAND ${CMAKE_COMMAND} -E copy ${sevenzip_build}/CPP/7zip/Bundles/Alone/_o/7za.exe ${sevenzip}
    DEPENDS ${_7ZIP_DEBIAN_STAMP}
    VERBATIM)
  add_custom_target(sevenzip_windows ALL DEPENDS ${sevenzip})
endif()

# The shim that makes Windows LuaRocks' folder tests work under Wine.
set(luarocks_shim ${CMAKE_CURRENT_SOURCE_DIR}/luarocks/wine_shim.lua)

# Three LuaRocks install each row's rocks, each as it runs on Windows:
# - the stand-alone luarocks.exe of the LuaRocks tarball's release
#   (LUAROCKS_RELEASE, cmake/LuaVersions.cmake), built by luarocks_exe.cmake,
#   for the user's own lua.exe of the row:
#   wine.luarocks<LUAROCKS_SHORT_RELEASE>.exe.lua<version>, on every row;
# - the same release's Lua code, on our Lua 5.4 with --lua-version naming
#   the row's Lua and the LUA_INIT shim that packaging/README.txt gives
#   install.bat's LuaRocks, which the binary cannot take:
#   wine.luarocks<LUAROCKS_SHORT_RELEASE>.lua<version>, on the first row, or
#   on every row where the binary could not be built;
# - Debian's 3.8.0, on the row's own Lua, as Debian's luarocks package runs:
#   wine.luarocks3.8.lua<version>, on the first row, or on every row where
#   the clone has no LuaRocks tarball. lfs 1.8.0 serves Lua 5.1 to 5.4
#   alone, so for a newer Lua it runs on 5.4 too.
set(runner_lua ${EMBEDDED_LUA})
luarocks_tarball(luarocks_tree "LuaRocks ${LUAROCKS_RELEASE} in the Windows LuaRocks tests")
include(${CMAKE_CURRENT_LIST_DIR}/luarocks_exe.cmake)  # LUAROCKS_EXE
foreach(version ${windows_luas})
  if(version VERSION_GREATER runner_lua)
    continue()
  endif()
  # lfs for this Lua, which LuaRocks' Windows side needs.
  add_lua_c_module(lfs_lua${version} lfs ${CMAKE_BINARY_DIR}/luarocks/lua${version} lua${version}
    ${lfs_root}/src/lfs.c)
  target_compile_options(lfs_lua${version} PRIVATE -O2 -w)
endforeach()

# A Windows user whose folder's name is not plain ASCII, on a setup of that
# name's language: the 32-bit tree's is "Пётр" on a Russian one (code
# pages 1251 and 866), the 64-bit tree's "Zoë" on a Western one (1252 and
# 437); each has a folder named outside that code page, the other's name.
# The binary's test of the first row has a test and prefix of their own,
# wine.luarocks<NAME>.lua<first>.unplain, that run as that user
# (checks/luarocks_windows.sh says what it checks). Wine makes
# C:\users\<USER> for the USER a program runs as, and takes the code pages
# from the locale, which glibc must have: localedef makes it, from
# Debian's locales data, into the tree.
if(BITS EQUAL 32)
  set(unplain_user Пётр)
  set(unplain_locale ru_RU)
  set(outside_code_page Zoë)
else()
  set(unplain_user Zoë)
  set(unplain_locale en_US)
  set(outside_code_page Пётр)
endif()
set(wine_locales ${CMAKE_BINARY_DIR}/locales)
set(locale_file ${wine_locales}/${unplain_locale}.UTF-8/LC_CTYPE)
add_custom_command(OUTPUT ${locale_file}
  COMMAND localedef -i ${unplain_locale} -f UTF-8 ${wine_locales}/${unplain_locale}.UTF-8
  VERBATIM)
add_custom_target(wine_locale ALL DEPENDS ${locale_file})
set(unplain_user_environment "USER=${unplain_user}" "LANG=${unplain_locale}.UTF-8"
  "LC_ALL=${unplain_locale}.UTF-8" "LOCPATH=${wine_locales}"
  "FOLDER_OUTSIDE_CODE_PAGE=${outside_code_page}")

# wine.luarocks<NAME>.lua<VERSION>: the LuaRocks that KIND and its ARGN say
# (checks/luarocks_windows.sh), for the rocks of Lua VERSION, in a prefix of
# its own, with the zip's README.txt, whose commands the test types, as
# user "Ann Lee", a name with a space, as README's commands must take;
# on the first row also the checks of which util\windows.dll require
# takes. Another Lua's rocks, which it must refuse, are the first row's,
# and for the first row the second's. With UNPLAIN, the test of its own
# wine.luarocks<NAME>.lua<VERSION>.unplain, as the user whose folder is not
# plain ASCII, of that user's checks alone.
function(add_luarocks_test name version kind)
  cmake_parse_arguments(PARSE_ARGV 3 luarocks "UNPLAIN" "" "")
  set(lua lua${version})
  facts(${lua} folder=LUA_FOLDER lua_dll=LUA_DLL)
  facts(rocks_lua${version} server=SERVER)
  set(other_lua ${first_lua})
  if(version VERSION_EQUAL first_lua)
    list(GET windows_luas 1 other_lua)
  endif()
  facts(rocks_lua${other_lua} wrong=SERVER)
  facts(zip_lua${version} readme=README)
  set(first -)
  if(version VERSION_EQUAL first_lua)
    set(first first)
  endif()
  set(test wine.luarocks${name}.lua${version})
  set(prefix wine_rocks${name}_lua${version})
  set(user_environment "USER=Ann Lee" "LOGNAME=Ann Lee")
  if(luarocks_UNPLAIN)
    set(first unplain)
    string(APPEND test .unplain)
    string(APPEND prefix _unplain)
    set(user_environment ${unplain_user_environment})
  endif()
  add_wine_prefix(${prefix} ENVIRONMENT ${user_environment})
  wine_test(${test} ${prefix}
    ENVIRONMENT "MIME_VERSION=${MIME_VERSION}" "SOCKET_VERSION=${SOCKET_VERSION}"
      "LUASOCKET_VERSION=${LUASOCKET_VERSION}"
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/checks/luarocks_windows.sh ${WINE_LOADER}
      ${version} ${folder}/lua.exe ${folder}/${lua_dll} ${server}
      $<TARGET_FILE:util_windows_lua${version}> ${CMAKE_SOURCE_DIR} ${wrong} ${readme}
      ${first} ${kind} ${luarocks_UNPARSED_ARGUMENTS})
  # The longest Windows tests: started first, also where ctest has no times
  # of an earlier run.
  set_tests_properties(${test} PROPERTIES COST 100)
endfunction()
# The sources of LuaRocks in SOURCES, run by our Lua RUNNER.
function(add_luarocks_sources_test name sources runner version)
  facts(lua${runner} runner_folder=LUA_FOLDER runner_dll=LUA_DLL)
  add_luarocks_test(${name} ${version} sources ${runner_folder}/lua.exe
    ${runner_folder}/${runner_dll} ${CMAKE_BINARY_DIR}/luarocks/lua${runner} ${sources}
    ${sevenzip} ${luarocks_shim})
endfunction()

set(other_width_exe -)
if(OTHER_WIDTH_TREE)
  set(other_width_exe ${OTHER_WIDTH_TREE}/luarocks-exe/luarocks.exe)
endif()
foreach(version ${windows_luas})
  if(LUAROCKS_EXE)
    # The other tree's module for this Lua, where this tree's is there.
    set(other_width_module -)
    if(OTHER_WIDTH_TREE)
      facts(lua${version} folder=LUA_FOLDER)
      file(RELATIVE_PATH folder ${CMAKE_BINARY_DIR} ${folder})
      set(other_width_module ${OTHER_WIDTH_TREE}/${folder}/util/windows.dll)
    endif()
    set(exe_arguments ${LUAROCKS_EXE} ${other_width_exe} ${other_width_module})
    add_luarocks_test(${LUAROCKS_SHORT_RELEASE}.exe ${version} exe ${exe_arguments})
    if(version VERSION_EQUAL first_lua)
      add_luarocks_test(${LUAROCKS_SHORT_RELEASE}.exe ${version} exe UNPLAIN ${exe_arguments})
    endif()
  endif()
  if(luarocks_tree AND (NOT LUAROCKS_EXE OR version VERSION_EQUAL first_lua))
    add_luarocks_sources_test(${LUAROCKS_SHORT_RELEASE} ${luarocks_tree}/src ${runner_lua}
      ${version})
  endif()
  if(NOT luarocks_tree OR version VERSION_EQUAL first_lua)
    set(runner ${version})
    if(version VERSION_GREATER runner_lua)
      set(runner ${runner_lua})
    endif()
    add_luarocks_sources_test(3.8 ${luarocks_root}/src ${runner} ${version})
  endif()
endforeach()
