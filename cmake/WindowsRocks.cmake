# Binary rocks for LuaRocks on Windows without a compiler: for each Windows
# Lua, dist/rocks/<version>/ in the build tree is a rocks server folder
# (its manifests made by tools/make_manifest.sh) with this arch's
#   util-windows-<project version>-1.<arch>.rock  the module, carrying the
#                                                 release rockspec, pinned
#                                                 to this Lua
#   luasocket-<version>-1.<arch>.rock             LuaSocket, built from the
#                                                 source mime/core.dll comes
#                                                 from: all its rockspec
#                                                 installs, its rockspec
#                                                 pinned to this Lua
# each made as LuaRocks' own `pack` makes one (tools/make_rock.py). The
# rock targets (rocks_lua<version>) carry SERVER, the folder, and ROCKS.
# Included by CMakeLists.txt after the zips, whose notices the rocks carry.
find_program(LUAROCKS_ADMIN luarocks-admin REQUIRED)  # which make_manifest.sh runs

# LuaSocket's own rockspec, and what it installs besides the C modules.
set(luasocket_rockspec luasocket-${LUASOCKET_VERSION}-1.rockspec)
set(luasocket_lua_entries
  lua/ltn12.lua=${luasocket_root}/src/ltn12.lua
  lua/socket.lua=${luasocket_root}/src/socket.lua
  lua/mime.lua=${luasocket_root}/src/mime.lua)
foreach(module http url tp ftp headers smtp)
  list(APPEND luasocket_lua_entries lua/socket/${module}.lua=${luasocket_root}/src/${module}.lua)
endforeach()
foreach(folder docs samples etc test)  # its copy_directories
  file(GLOB_RECURSE files RELATIVE ${luasocket_root} ${luasocket_root}/${folder}/*)
  foreach(file ${files})
    list(APPEND luasocket_lua_entries ${file}=${luasocket_root}/${file})
  endforeach()
endforeach()
# The release rockspec, util-windows-<project version>-1.rockspec: the scm
# one at the project's version, made here so that CMakeLists.txt alone
# says the version. The module rocks carry it, pinned to their Lua.
set(scm_rockspec ${PROJECT_SOURCE_DIR}/util-windows-scm-1.rockspec)
set(RELEASE_ROCKSPEC ${CMAKE_BINARY_DIR}/rockspecs/util-windows-${PROJECT_VERSION}-1.rockspec)
# rewritten_rockspec(ROCKSPEC PATTERN REPLACEMENT OUT WHAT): ROCKSPEC with
# the one text that PATTERN matches in it made REPLACEMENT, written into
# the build tree as OUT; a rockspec with none or several stops the
# configure with "ROCKSPEC: <count> WHAT".
function(rewritten_rockspec rockspec pattern replacement out what)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rockspec})
  file(READ ${rockspec} text)
  string(REGEX MATCHALL "${pattern}" found "${text}")
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${rockspec}: ${count} ${what}")
  endif()
  string(REPLACE "${found}" "${replacement}" text "${text}")
  file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
endfunction()
rewritten_rockspec(${scm_rockspec} "\nversion = \"scm-1\"\n"
  "\nversion = \"${PROJECT_VERSION}-1\"\n" ${RELEASE_ROCKSPEC}
  "lines version = \"scm-1\", not one, to make the release rockspec of")

# pinned_rockspec(ROCKSPEC VERSION OUT): ROCKSPEC with its one Lua range
# ("lua >= 5.1, < 5.6") pinned to Lua VERSION ("lua ~> 5.4"), written into
# the build tree as OUT, so that LuaRocks refuses the rock for another Lua
# before it installs anything; LuaJIT satisfies "lua ~> 5.1".
function(pinned_rockspec rockspec version out)
  rewritten_rockspec(${rockspec} "\"lua >= [^\"\n]*\"" "\"lua ~> ${version}\"" ${out}
    "dependencies \"lua >= ...\", not one, to pin to Lua ${version}")
endfunction()

function(add_windows_rocks version)
  set(lua lua${version})
  facts(${lua} folder=LUA_FOLDER mime=MIME)
  facts(zip_lua${version} notices=NOTICES)
  # socket/core.dll, as LuaSocket's rockspec builds it for mingw32.
  set(socket socket_core_lua${version})
  add_lua_c_module(${socket} socket.core ${folder} ${lua} ${LUASOCKET_SOCKET_SOURCES})
  target_compile_definitions(${socket} PRIVATE LUASOCKET_DEBUG WINVER=0x0501)
  target_compile_options(${socket} PRIVATE -O2 -Wall -Wno-cast-function-type)
  target_link_libraries(${socket} PRIVATE ws2_32)

  set(server ${CMAKE_BINARY_DIR}/dist/rocks/${version})
  set(module_rock ${server}/util-windows-${PROJECT_VERSION}-1.${ROCK_ARCH}.rock)
  set(socket_rock ${server}/luasocket-${LUASOCKET_VERSION}-1.${ROCK_ARCH}.rock)
  # Each rock's rockspec is its own, pinned to this Lua.
  set(rockspecs ${CMAKE_BINARY_DIR}/rockspecs/${version})
  set(rock_rockspec ${rockspecs}/util-windows-${PROJECT_VERSION}-1.rockspec)
  pinned_rockspec(${RELEASE_ROCKSPEC} ${version} ${rock_rockspec})
  set(socket_rockspec ${rockspecs}/${luasocket_rockspec})
  pinned_rockspec(${luasocket_root}/rockspecs/${luasocket_rockspec} ${version} ${socket_rockspec})
  add_custom_command(OUTPUT ${module_rock}
    COMMAND ${UTIL_WINDOWS_DATED} ${DEBIAN_PYTHON} ${PROJECT_SOURCE_DIR}/tools/make_rock.py ${module_rock}
      ${PROJECT_SOURCE_DIR}
      util-windows-${PROJECT_VERSION}-1.rockspec=${rock_rockspec}
      lib/util/windows.dll=$<TARGET_FILE:util_windows_lua${version}>
      LICENSE.txt=${PROJECT_SOURCE_DIR}/LICENSE
      THIRD-PARTY-NOTICES.txt=${notices}
    DEPENDS util_windows_lua${version} ${rock_rockspec} ${notices}
      ${PROJECT_SOURCE_DIR}/tools/make_rock.py
    VERBATIM)
  add_custom_command(OUTPUT ${socket_rock}
    COMMAND ${UTIL_WINDOWS_DATED} ${DEBIAN_PYTHON} ${PROJECT_SOURCE_DIR}/tools/make_rock.py ${socket_rock}
      ${PROJECT_SOURCE_DIR}
      ${luasocket_rockspec}=${socket_rockspec}
      lib/socket/core.dll=$<TARGET_FILE:${socket}>
      lib/mime/core.dll=$<TARGET_FILE:${mime}>
      ${luasocket_lua_entries}
      LICENSE=${luasocket_root}/LICENSE
      THIRD-PARTY-NOTICES.txt=${notices}
    DEPENDS ${socket} ${mime} ${socket_rockspec} ${notices} ${PROJECT_SOURCE_DIR}/tools/make_rock.py
    VERBATIM)
  # The server folder's manifest, made anew from the rocks in it.
  add_custom_command(OUTPUT ${server}/manifest
    COMMAND sh ${PROJECT_SOURCE_DIR}/tools/make_manifest.sh ${server} ${version}
    DEPENDS ${module_rock} ${socket_rock} ${PROJECT_SOURCE_DIR}/tools/make_manifest.sh
    VERBATIM)
  add_custom_target(rocks_lua${version} ALL DEPENDS ${server}/manifest)
  dist_output(${module_rock})
  dist_output(${socket_rock})
  add_dependencies(dist rocks_lua${version})
  set_target_properties(rocks_lua${version} PROPERTIES SERVER ${server}
    ROCKS "${module_rock};${socket_rock}")
endfunction()
