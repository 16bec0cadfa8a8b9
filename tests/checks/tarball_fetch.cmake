# cmake -DNAME=... -DSHA256=... -DTAR_SHA256=... -DURL=... -DLUA_TARBALLS=...
#   -DTARBALL_CACHE=... -DTARBALL_FETCH_SECONDS=... -DUTIL_WINDOWS_FETCH_TARBALLS=ON
#   -P tarball_fetch.cmake
# Finds the tarball NAME as the configure does (cmake/Tarballs.cmake), and
# unpacks what it found into TARBALL_CACHE/unpacked, as the configure would;
# prints "found: <path>" or "none: <why>", and "by hand: <commands>".
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Tarballs.cmake)
find_tarball(${NAME} ${SHA256} ${TAR_SHA256} "${URL}" found why)
if(found)
  file(ARCHIVE_EXTRACT INPUT "${found}" DESTINATION "${TARBALL_CACHE}/unpacked")
  message(STATUS "found: ${found}")
else()
  message(STATUS "none: ${why}")
endif()
tarball_hand_made(${NAME} "${REPOSITORY}" v1.0.0 by_hand)
message(STATUS "by hand: ${by_hand}")
