# LuaRocks' stand-alone luarocks.exe of this tree's width, the LuaRocks that
# most Windows users download, made by LuaRocks' own binary build
# (binary/all_in_one) with the cross compilers, offline, once per tree
# (luarocks/build_exe.sh says how, and what it changes). Sets LUAROCKS_EXE,
# or leaves it empty, saying why in one line, where a source is missing.
# The other width's is OTHER_WIDTH_TREE's (tests/windows_environment.cmake).
#
# Included by tests/luarocks.cmake, whose luarocks_tree and lfs_root (and
# LUA_FILESYSTEM_DEBIAN_STAMP) it uses, with MINGW_TRIPLET
# (cmake/WindowsArch.cmake), EMBEDDED_LUA and tag_tarball_tree()
# (cmake/LuaVersions.cmake), and luasocket_root (cmake/WindowsLua.cmake).
set(LUAROCKS_EXE "")

if(NOT luarocks_tree)
  message(STATUS "The stand-alone luarocks.exe, and its tests, left out: no LuaRocks tarball")
  return()
endif()

# The rocks that the binary embeds and Debian gives no source of, each the
# tree of its tag (../shared/sources' README names them): name, SHA-256,
# the tar stream's SHA-256, repository, tag. LuaSec is left out (build_exe.sh).
set(luarocks_exe_rocks
  "md5-1.3.tar.gz|0747a88d89c5d9b71e15fd614ac77a027627ce9ed222d3eb9ddee66f9fd46da4|12faa5bb240bd0ea7f91d991bc9968b1051b41cc11ec131bcb6d03f1d90973c4|https://github.com/lunarmodules/md5|1.3"
  "lua-zlib-1.2.tar.gz|26b813ad39c94fc930b168c3418e2e746af3b2e80b92f94f306f6f954cc31e7d|3e159186d7929529c9ed5bca593ee0bd214c6542bf13af144a9017246820bc5d|https://github.com/brimworks/lua-zlib|v1.2"
  "lua-bz2-0.2.1.tar.gz|095fc7e8c169d1d0ae2017b1a32a179754580b1464a72c50669487583fb20184|9e278a6d631fbc97075293e5b522ea15c1f73502350cb2d244e68ac2fe9936e6|https://github.com/hishamhm/lua-bz2|0.2.1")
set(rock_trees)
foreach(rock ${luarocks_exe_rocks})
  string(REPLACE "|" ";" rock "${rock}")
  list(GET rock 0 name)
  list(GET rock 1 sha256)
  list(GET rock 2 tar_sha256)
  list(GET rock 3 repository)
  list(GET rock 4 tag)
  tag_tarball_tree(${name} ${sha256} ${tar_sha256} ${repository} ${tag}
    "${repository}/archive/refs/tags/${tag}.tar.gz" tests/luarocks_exe.cmake
    "The stand-alone luarocks.exe, and its tests," tree)
  if(NOT tree)
    return()
  endif()
  list(APPEND rock_trees ${tree})
endforeach()

# Debian's sources: its Lua 5.4 (the embedded Lua's row), zlib and bzip2.
extract_debian_source(zlib zlib_root)
extract_debian_source(bzip2 bzip2_root)
facts(lua${EMBEDDED_LUA} embedded_sources=LUA_SOURCES)
get_filename_component(embedded_root ${embedded_sources} DIRECTORY)  # above src/
get_filename_component(embedded_stamp ${embedded_root}/../.unpacked ABSOLUTE)

# Each tarball's tree is made anew, with its stamp, when the file changes.
set(tree_stamps)
foreach(tree ${luarocks_tree} ${rock_trees})
  get_filename_component(stamp ${tree}/../.unpacked ABSOLUTE)
  list(APPEND tree_stamps ${stamp})
endforeach()

set(LUAROCKS_EXE ${CMAKE_BINARY_DIR}/luarocks-exe/luarocks.exe)
set(build_exe ${CMAKE_CURRENT_SOURCE_DIR}/luarocks/build_exe.sh)
add_custom_command(OUTPUT ${LUAROCKS_EXE}
  COMMAND sh ${build_exe} ${MINGW_TRIPLET} ${CMAKE_BINARY_DIR}/luarocks-exe/work ${LUAROCKS_EXE}
    ${luarocks_tree} ${embedded_root} ${zlib_root} ${bzip2_root} ${luasocket_root} ${lfs_root}
    ${rock_trees}
  DEPENDS ${build_exe} ${CMAKE_CURRENT_SOURCE_DIR}/luarocks/wine-is-dir.patch
    ${ZLIB_DEBIAN_STAMP} ${BZIP2_DEBIAN_STAMP} ${LUASOCKET_DEBIAN_STAMP}
    ${LUA_FILESYSTEM_DEBIAN_STAMP} ${embedded_stamp} ${tree_stamps}
  VERBATIM)
add_custom_target(luarocks_exe ALL DEPENDS ${LUAROCKS_EXE})
