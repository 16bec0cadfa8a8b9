# Lua 5.1 (lua51.dll, lua.exe) and LuaSocket's MIME core (mime/core.dll) for
# Windows, built from Debian's source packages with the flags of Lua's own
# mingw target. DEBIAN_SOURCES names the folder where `apt-get source
# --download-only lua5.1 luasocket` left them (tools/fetch-sources.sh).

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)  # extract_debian_source()

extract_debian_source(lua5.1 lua_root)
extract_debian_source(luasocket luasocket_root)

set(LUA_INCLUDE_DIR "${lua_root}/src")
# Lua's own mingw flags. Newer compilers find style nits in its sources that
# are not ours to change; they are left unreported.
set(lua_flags -O2 -Wall -Wno-address -Wno-misleading-indentation -DLUA_BUILD_AS_DLL)

file(GLOB lua_library_sources "${lua_root}/src/l*.c")
list(FILTER lua_library_sources EXCLUDE REGEX "/(lua|luac)\\.c$")

add_library(lua51 SHARED ${lua_library_sources})
target_include_directories(lua51 PUBLIC "${lua_root}/src")
target_compile_definitions(lua51 INTERFACE LUA_BUILD_AS_DLL)
target_compile_options(lua51 PRIVATE ${lua_flags})
target_link_options(lua51 PRIVATE -static-libgcc -s)
set_target_properties(lua51 PROPERTIES PREFIX "" OUTPUT_NAME lua51
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

add_executable(lua "${lua_root}/src/lua.c")
target_compile_options(lua PRIVATE ${lua_flags})
target_link_libraries(lua PRIVATE lua51)
target_link_options(lua PRIVATE -static-libgcc -s)
set_target_properties(lua PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

add_library(mime_core MODULE "${luasocket_root}/src/mime.c" "${luasocket_root}/src/compat.c")
target_compile_options(mime_core PRIVATE ${lua_flags})
target_link_libraries(mime_core PRIVATE lua51)
target_link_options(mime_core PRIVATE -static-libgcc)
harden_windows_dll(mime_core)
set_target_properties(mime_core PROPERTIES PREFIX "" OUTPUT_NAME core
  LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/mime"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/mime")
install(TARGETS mime_core LIBRARY DESTINATION mime RUNTIME DESTINATION mime)
# What the zip's README says of it, and what the tests expect it to report.
file(STRINGS "${luasocket_root}/src/mime.h" mime_version_line REGEX "define MIME_VERSION")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" MIME_VERSION "${mime_version_line}")
get_filename_component(luasocket_folder "${luasocket_root}" NAME)
string(REGEX REPLACE "^luasocket-" "" LUASOCKET_VERSION "${luasocket_folder}")
