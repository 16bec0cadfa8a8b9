# cmake -DROW=<a row of scripts.cmake> -P bad_row.cmake
# Takes the row as tests/scripts.cmake would, in a tree that serves no host.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../lua_test.cmake)
cmake_language(EVAL CODE "${ROW}")
message(STATUS "taken: ${ROW}")
