# The Luas this module serves, made from the rows' versions,
# UTIL_WINDOWS_LUA_VERSIONS (cmake/LuaRows.cmake, which reads the rows of
# cmake/WindowsLuas.cmake), for every tree, the Linux ones too:
#   UTIL_WINDOWS_LUA_BUILT     the versions this clone builds and tests, in
#                              the rows' order: a row whose tarball is
#                              missing is left out; a Windows tree builds
#                              each one's Lua, module, zip and rocks
#   UTIL_WINDOWS_LUA_HOSTS     each built row's hosts, as
#                              <version>:<interpreter> (5.1:lua, 5.1:luajit,
#                              5.2:lua ...): the Linux tests' hosts, and the
#                              READMEs' marks name them
# A row that Debian does not package names a TARBALL, its SHA256, its
# TAR_SHA256 and the REPOSITORY of its tag, which cmake/Tarballs.cmake finds
# or fetches (LUA_TARBALL_URL_<version> names where from);
# lua_tarball_sources() unpacks it, and LUA_NO_HOST_FIXES_<version> says
# why its interpreters carry none of Debian's fixes (the hosts'
# NO_HOST_FIXES).
include(${CMAKE_CURRENT_LIST_DIR}/Unpack.cmake)  # unpack_once()
include(${CMAKE_CURRENT_LIST_DIR}/Tarballs.cmake)  # LUA_TARBALLS, tarball_or_left_out()
include(${CMAKE_CURRENT_LIST_DIR}/LuaRows.cmake)  # UTIL_WINDOWS_LUA_VERSIONS, lua_row()
set(UTIL_WINDOWS_LUA_BUILT)
set(UTIL_WINDOWS_LUA_HOSTS)
foreach(version ${UTIL_WINDOWS_LUA_VERSIONS})
  lua_row(${version} TARBALL tarball)
  if(tarball)
    lua_row(${version} SHA256 sha256)
    lua_row(${version} TAR_SHA256 tar_sha256)
    lua_row(${version} REPOSITORY repository)
    string(REGEX MATCH "[0-9][0-9.]*[0-9]" release "${tarball}")  # 5.5.0
    set(LUA_TARBALL_URL_${version} "${repository}/archive/refs/tags/v${release}.tar.gz"
      CACHE STRING "Where the configure fetches ${tarball} from, where it is missing")
    set(LUA_TARBALL_SHA256_${version} ${sha256})
    set(LUA_TARBALL_TAR_SHA256_${version} ${tar_sha256})
    set(LUA_NO_HOST_FIXES_${version}
      "Debian 12 packages no Lua ${version}, so this Lua carries no fixes of Debian's")
    tarball_or_left_out(${tarball} ${sha256} ${tar_sha256} "${LUA_TARBALL_URL_${version}}"
      ${repository} v${release} "Lua ${version}" LUA_TARBALL_${version})
    if(NOT LUA_TARBALL_${version})
      continue()
    endif()
  endif()
  list(APPEND UTIL_WINDOWS_LUA_BUILT ${version})
  lua_row(${version} HOSTS interpreters)
  foreach(interpreter ${interpreters})
    list(APPEND UTIL_WINDOWS_LUA_HOSTS ${version}:${interpreter})
  endforeach()
endforeach()

# The two Luas that the tests need by name, named here alone; CONTRIBUTING
# (Recipes) says where each is used. HOME_LUA, Debian's lua5.1: the Lua a
# plain build's module serves, which valgrind watches, and HOST_LUA, in
# which the tests' own Lua helpers run. EMBEDDED_LUA, Debian's Lua 5.4: the
# second Lua that the unit tests and the benchmarks embed, and the Lua on
# which the tests run the LuaRocks of the tarball below, on Linux and under Wine, as its
# standalone luarocks.exe runs on the Lua 5.4 it embeds. Every other Lua is
# a row's alone.
set(HOME_LUA 5.1)
set(EMBEDDED_LUA 5.4)

# host_name(VERSION INTERPRETER OUT): the one rule that names a host of a
# row, Linux's and Windows' alike: lua<version> for "lua", the interpreter's
# name for another interpreter (luajit), and lua<version>_<runtime> for the
# row's Lua on another C runtime (WINDOWS_HOSTS: ucrt, vc8).
function(host_name version interpreter out)
  if(interpreter STREQUAL "lua")
    set(${out} lua${version} PARENT_SCOPE)
  elseif(interpreter IN_LIST lua_other_runtimes)
    set(${out} lua${version}_${interpreter} PARENT_SCOPE)
  else()
    set(${out} ${interpreter} PARENT_SCOPE)
  endif()
endfunction()

# lua_library_sources(DIR OUT): the .c files of Lua's library in its source
# folder DIR: every l*.c but the programs' and Lua's own test library
# (5.5's ltests.c). The interpreter adds lua.c.
function(lua_library_sources dir out)
  file(GLOB sources "${dir}/l*.c")
  list(FILTER sources EXCLUDE REGEX "/(lua|luac|ltests)\\.c$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# checked_tarball_tree(TARBALL SHA256 TAR_SHA256 WHERE OUT_TREE OUT_SUM):
# the one folder of TARBALL (a git archive, <name>/...), unpacked into the
# build tree once, after its SHA-256, or that of its tar stream, is checked
# against SHA256 or TAR_SHA256, which WHERE says where they are named;
# OUT_SUM is the file's sum.
function(checked_tarball_tree tarball expected tar_expected where out_tree out_sum)
  file(SHA256 "${tarball}" sum)
  if(NOT sum STREQUAL expected)
    tarball_matches("${tarball}" ${expected} ${tar_expected} matches found)
    if(NOT matches)
      message(FATAL_ERROR "${tarball}: SHA-256 ${sum}, not the ${expected} ${where} "
        "(${found}, not the tar's ${tar_expected}): replace it with the right file")
    endif()
  endif()
  get_filename_component(name "${tarball}" NAME)
  string(REGEX REPLACE "\\.tar\\.gz$" "" top "${name}")  # lua-5.5.0
  set(destination "${CMAKE_BINARY_DIR}/lua-sources/${top}")
  unpack_once("${tarball}" "${destination}" "${sum}" fresh)
  if(fresh)
    file(WRITE "${destination}/.unpacked" "${sum}")
  endif()
  set(${out_tree} "${destination}/${top}" PARENT_SCOPE)
  set(${out_sum} "${sum}" PARENT_SCOPE)
endfunction()

# lua_tarball_sources(VERSION OUT_DIR OUT_NOTE): the sources of the row of
# VERSION that names a TARBALL, its SHA-256 checked, unpacked into the build
# tree once; OUT_DIR is the folder of lua.h and the .c files, and OUT_NOTE
# says what they are, for the notices. Empty where the row names none.
function(lua_tarball_sources version out_dir out_note)
  set(${out_dir} "" PARENT_SCOPE)
  set(${out_note} "" PARENT_SCOPE)
  set(tarball "${LUA_TARBALL_${version}}")
  if(NOT tarball)
    return()
  endif()
  checked_tarball_tree("${tarball}" ${LUA_TARBALL_SHA256_${version}}
    ${LUA_TARBALL_TAR_SHA256_${version}} "that cmake/WindowsLuas.cmake names" tree sum)
  get_filename_component(name "${tarball}" NAME)
  string(REGEX MATCH "[0-9.]+$" release "${tree}")  # 5.5.0
  set(${out_dir} "${tree}" PARENT_SCOPE)
  set(${out_note} "Lua ${release}: the tree of the tag v${release} of Lua's own git repository,
  ${name}, SHA-256
  ${sum}.
  Debian 12 packages no Lua ${version}." PARENT_SCOPE)
endfunction()

# LuaRocks 3.13.0, which Debian 12 lacks, found or fetched as a row's
# tarball is: the LuaRocks of the Windows tests, and of the Linux tests for
# a Lua that Debian lacks; and the Windows tests' Visual C++ 2005 Lua 5.1
# (its win32/lua5.1/bin). LUAROCKS_RELEASE is its release, and
# LUAROCKS_SHORT_RELEASE its major and minor, as the tests' names have it
# (3.13). luarocks_tarball(OUT USE) gives its tree, its SHA-256 checked and
# unpacked into the build tree once, or "" where there is none, and then
# says in one line that USE is left out.
set(LUAROCKS_RELEASE 3.13.0)
string(REGEX MATCH "^[0-9]+\\.[0-9]+" LUAROCKS_SHORT_RELEASE ${LUAROCKS_RELEASE})
set(LUAROCKS_TARBALL_NAME luarocks-${LUAROCKS_RELEASE}.tar.gz)
set(LUAROCKS_TARBALL_SHA256 6289efdc0c72c8ccb561ce330082561f10f60f508b9d64ba3d29b955ecd0b21f)
set(LUAROCKS_TAR_SHA256 e636c4a753e16b85fd35fb29e91763b7ad1a8f53996e8dee8aff9d1a34c9bbb1)
set(LUAROCKS_REPOSITORY https://github.com/luarocks/luarocks)
set(TARBALL_URL_LUAROCKS
  "${LUAROCKS_REPOSITORY}/archive/refs/tags/v${LUAROCKS_RELEASE}.tar.gz" CACHE STRING
  "Where the configure fetches ${LUAROCKS_TARBALL_NAME} from, where it is missing")
# tag_tarball_tree(NAME SHA256 TAR_SHA256 REPOSITORY TAG URL WHERE USE OUT):
# the tree of the tarball NAME, the tree of the tag TAG of the git
# REPOSITORY, found or fetched from URL as a row's tarball is, its SHA-256
# checked (against the sums that the file WHERE names) and unpacked into
# the build tree once; or "", where there is none, and then it says in one
# line that USE is left out, and how to make the file.
function(tag_tarball_tree name sha256 tar_sha256 repository tag url where use out)
  set(${out} "" PARENT_SCOPE)
  tarball_or_left_out(${name} ${sha256} ${tar_sha256} "${url}" ${repository} ${tag} "${use}"
    tarball)
  if(NOT tarball)
    return()
  endif()
  checked_tarball_tree("${tarball}" ${sha256} ${tar_sha256} "that ${where} names" tree sum)
  set(${out} "${tree}" PARENT_SCOPE)
endfunction()
function(luarocks_tarball out use)
  tag_tarball_tree(${LUAROCKS_TARBALL_NAME} ${LUAROCKS_TARBALL_SHA256} ${LUAROCKS_TAR_SHA256}
    ${LUAROCKS_REPOSITORY} v${LUAROCKS_RELEASE} "${TARBALL_URL_LUAROCKS}"
    cmake/LuaVersions.cmake "${use}" tree)
  set(${out} "${tree}" PARENT_SCOPE)
endfunction()
