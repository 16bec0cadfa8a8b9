# cmake -D TREE=<build tree> -D NAME=<variable> -P tools/tree_value.cmake
# Prints the value of NAME in the CMake cache of TREE, as CMake itself reads
# it: the one reader of a tree's cache for the Makefile and the tests'
# scripts. Prints nothing for a tree or a variable that is not there.
if(EXISTS "${TREE}/CMakeCache.txt")
  load_cache("${TREE}" READ_WITH_PREFIX cached_ "${NAME}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${cached_${NAME}}")
endif()
