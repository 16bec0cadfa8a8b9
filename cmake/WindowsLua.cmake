# Lua for Windows, built from Debian's source packages with the flags of
# Lua's own mingw target, and LuaSocket's MIME core (mime/core.dll) for each:
# Lua 5.1 (lua51.dll and lua.exe, in the build folder) and Lua 5.4
# (lua54.dll and lua.exe, in lua5.4/). DEBIAN_SOURCES names the folder where
# `apt-get source --download-only lua5.1 lua5.4 luasocket` left them
# (tools/fetch-sources.sh).

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)  # extract_debian_source()

extract_debian_source(luasocket luasocket_root)
# What the zip's README says of it, and what the tests expect it to report.
file(STRINGS "${luasocket_root}/src/mime.h" mime_version_line REGEX "define MIME_VERSION")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" MIME_VERSION "${mime_version_line}")
get_filename_component(luasocket_folder "${luasocket_root}" NAME)
string(REGEX REPLACE "^luasocket-" "" LUASOCKET_VERSION "${luasocket_folder}")

# add_windows_lua(VERSION LIBRARY EXE MIME FOLDER): Debian's lua<VERSION>
# source built as the DLL target LIBRARY (named LIBRARY.dll, as Lua's own
# mingw target and LuaBinaries name it) and the interpreter target EXE
# (lua.exe), both in FOLDER, and mime/core.dll for that Lua in FOLDER/mime
# (the target MIME). Sets lua<VERSION>_root to the unpacked sources, and
# extract_debian_source()'s LUA<VERSION>_DEBIAN_NOTE (LUA5_1_DEBIAN_NOTE...).
function(add_windows_lua version library exe mime folder)
  extract_debian_source(lua${version} root)
  set(lua${version}_root "${root}" PARENT_SCOPE)
  string(REPLACE "." "_" name LUA${version}_DEBIAN_NOTE)
  set(${name} "${${name}}" PARENT_SCOPE)
  # Lua's own mingw flags. Newer compilers find style nits in its sources
  # that are not ours to change; they are left unreported.
  set(flags -O2 -Wall -Wno-address -Wno-misleading-indentation -DLUA_BUILD_AS_DLL)
  if(version VERSION_GREATER_EQUAL 5.4)
    list(APPEND flags -Wextra -DLUA_COMPAT_5_3)
  endif()

  file(GLOB sources "${root}/src/l*.c")
  list(FILTER sources EXCLUDE REGEX "/(lua|luac)\\.c$")
  add_library(${library} SHARED ${sources})
  target_include_directories(${library} PUBLIC "${root}/src")
  target_compile_definitions(${library} INTERFACE LUA_BUILD_AS_DLL)
  target_compile_options(${library} PRIVATE ${flags})
  target_link_options(${library} PRIVATE -static-libgcc -s)
  set_target_properties(${library} PROPERTIES PREFIX "" OUTPUT_NAME ${library}
    RUNTIME_OUTPUT_DIRECTORY "${folder}")

  add_executable(${exe} "${root}/src/lua.c")
  target_compile_options(${exe} PRIVATE ${flags})
  target_link_libraries(${exe} PRIVATE ${library})
  target_link_options(${exe} PRIVATE -static-libgcc -s)
  set_target_properties(${exe} PROPERTIES OUTPUT_NAME lua RUNTIME_OUTPUT_DIRECTORY "${folder}")

  add_library(${mime} MODULE "${luasocket_root}/src/mime.c" "${luasocket_root}/src/compat.c")
  target_compile_options(${mime} PRIVATE ${flags})
  target_link_libraries(${mime} PRIVATE ${library})
  target_link_options(${mime} PRIVATE -static-libgcc)
  harden_windows_dll(${mime})
  set_target_properties(${mime} PROPERTIES PREFIX "" OUTPUT_NAME core
    LIBRARY_OUTPUT_DIRECTORY "${folder}/mime"
    RUNTIME_OUTPUT_DIRECTORY "${folder}/mime")
endfunction()

add_windows_lua(5.1 lua51 lua mime_core ${CMAKE_BINARY_DIR})
add_windows_lua(5.4 lua54 lua54_exe mime_core_lua5.4 ${CMAKE_BINARY_DIR}/lua5.4)
install(TARGETS mime_core LIBRARY DESTINATION mime RUNTIME DESTINATION mime)
set(LUA_INCLUDE_DIR "${lua5.1_root}/src")
