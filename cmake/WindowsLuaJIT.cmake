# LuaJIT for Windows, the tests' second host: luajit/luajit.exe with its own
# luajit/lua51.dll, built from Debian's luajit source package with LuaJIT's
# own makefile. Its build tools run here and must match the target's pointer
# size, so the 32-bit build needs gcc -m32 (gcc-multilib). libgcc is linked
# in, so that lua51.dll needs no libgcc DLL. SOURCE_DATE_EPOCH keeps the
# strip step from writing a PE timestamp, so that the test kit that holds
# them is reproducible. A style nit that newer compilers find in LuaJIT's
# sources is not ours to change, and is left unreported.
include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)  # extract_debian_source()
extract_debian_source(luajit luajit_root)
set(luajit_build ${CMAKE_BINARY_DIR}/luajit-build)
set(LUAJIT_DIR ${CMAKE_BINARY_DIR}/luajit)
add_custom_command(OUTPUT ${LUAJIT_DIR}/luajit.exe ${LUAJIT_DIR}/lua51.dll
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${luajit_build}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${luajit_root} ${luajit_build}
  COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS SOURCE_DATE_EPOCH=0 make -C ${luajit_build}/src -j 4 -s
    "HOST_CC=${BUILD_HOST_CC}" CROSS=${MINGW_TRIPLET}-
    "CCWARN=-Wall -Wno-address"
    CC=gcc-win32 TARGET_SYS=Windows
    TARGET_LDFLAGS=-static-libgcc TARGET_SHLDFLAGS=-static-libgcc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LUAJIT_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${luajit_build}/src/luajit.exe
    ${luajit_build}/src/lua51.dll ${LUAJIT_DIR}
  DEPENDS ${LUAJIT_DEBIAN_STAMP}
  VERBATIM)
add_custom_target(luajit_windows ALL
  DEPENDS ${LUAJIT_DIR}/luajit.exe ${LUAJIT_DIR}/lua51.dll)
