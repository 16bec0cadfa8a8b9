# cmake -DNAME=... -DSHA256=... -DTAR_SHA256=... -DURL=... -DREPOSITORY=...
#   -DLUA_TARBALLS=... -DTARBALL_CACHE=... -DTARBALL_FETCH_SECONDS=...
#   -DUTIL_WINDOWS_FETCH_TARBALLS=ON -P tarball_fetch.cmake
# Finds the tarball NAME, the tree of the tag v1.0.0 of REPOSITORY, as the
# configure does (cmake/Tarballs.cmake), and unpacks what it found into
# TARBALL_CACHE/unpacked, as the configure would; prints "found: <path>",
# or the configure's line "demo left out: ...", and "by hand: <commands>".
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Tarballs.cmake)
tarball_or_left_out(${NAME} ${SHA256} ${TAR_SHA256} "${URL}" "${REPOSITORY}" v1.0.0 demo found)
if(found)
  file(ARCHIVE_EXTRACT INPUT "${found}" DESTINATION "${TARBALL_CACHE}/unpacked")
  message(STATUS "found: ${found}")
endif()
tarball_hand_made(${NAME} "${REPOSITORY}" v1.0.0 by_hand)
message(STATUS "by hand: ${by_hand}")
