# LuaSocket, from Debian's luasocket source (cmake/DebianSource.cmake).
# luasocket_source(OUT): unpacks it once, sets OUT to its folder, and sets
# its versions, read here alone: LUASOCKET_VERSION, its release (3.1.0), as
# the zip's README and the rocks name it; MIME_VERSION and SOCKET_VERSION,
# the texts its mime.core and socket.core report, which the tests expect.
# LUASOCKET_MIME_SOURCES are the sources of its MIME core, mime.core, and
# LUASOCKET_SOCKET_SOURCES those of socket.core as its rockspec builds it
# for mingw32 (add_lua_c_module() builds each).
include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)  # extract_debian_source()

macro(luasocket_source out)
  extract_debian_source(luasocket ${out})
  get_filename_component(luasocket_folder "${${out}}" NAME)
  string(REGEX REPLACE "^luasocket-" "" LUASOCKET_VERSION "${luasocket_folder}")
  file(STRINGS "${${out}}/src/mime.h" line REGEX "define MIME_VERSION")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" MIME_VERSION "${line}")
  file(STRINGS "${${out}}/src/luasocket.h" line REGEX "define LUASOCKET_VERSION")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" SOCKET_VERSION "${line}")
  set(LUASOCKET_MIME_SOURCES "${${out}}/src/mime.c" "${${out}}/src/compat.c")
  set(LUASOCKET_SOCKET_SOURCES)
  foreach(source luasocket timeout buffer io auxiliar options inet except select tcp udp
      compat wsocket)
    list(APPEND LUASOCKET_SOCKET_SOURCES "${${out}}/src/${source}.c")
  endforeach()
endmacro()
