# LuaSocket, from Debian's luasocket source (cmake/DebianSource.cmake).
# luasocket_source(OUT): unpacks it once, sets OUT to its folder, and sets
# its versions, read here alone: LUASOCKET_VERSION, its release (3.1.0), as
# the zip's README and the rocks name it; MIME_VERSION and SOCKET_VERSION,
# the texts its mime.core and socket.core report, which the tests expect.
# add_mime_core(TARGET SOURCE FOLDER): its MIME core, built from the folder
# SOURCE as FOLDER/mime/core.dll (core.so), where require "mime.core" finds
# it with FOLDER/?.dll on the C path; the caller gives it its Lua.
include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)  # extract_debian_source()

macro(luasocket_source out)
  extract_debian_source(luasocket ${out})
  get_filename_component(luasocket_folder "${${out}}" NAME)
  string(REGEX REPLACE "^luasocket-" "" LUASOCKET_VERSION "${luasocket_folder}")
  file(STRINGS "${${out}}/src/mime.h" line REGEX "define MIME_VERSION")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" MIME_VERSION "${line}")
  file(STRINGS "${${out}}/src/luasocket.h" line REGEX "define LUASOCKET_VERSION")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" SOCKET_VERSION "${line}")
endmacro()

function(add_mime_core target source folder)
  add_library(${target} MODULE "${source}/src/mime.c" "${source}/src/compat.c")
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME core
    LIBRARY_OUTPUT_DIRECTORY "${folder}/mime"
    RUNTIME_OUTPUT_DIRECTORY "${folder}/mime")
endfunction()
