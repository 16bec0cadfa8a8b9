# The Luas, one row each: the Lua version, Debian's source package (or, for
# a Lua Debian 12 lacks, its TARBALL in LUA_TARBALLS, that file's SHA256,
# the SHA-256 of the tar stream in it, TAR_SHA256, and the git REPOSITORY
# whose tag v<release> it is, cmake/Tarballs.cmake), the Lua DLL's name,
# the interpreters that host it ("lua", its lua.exe; "luajit", LuaJIT's
# luajit.exe, for 5.1), the flags Lua's own mingw target adds for it, and
# the package's two patches of Debian's build and paths, which the build
# leaves out. Each row gets its Lua, the module
# and mime/core.dll for it, its zip, test kit and rocks, and every Windows
# test on each of its hosts; and its Linux hosts (cmake/LuaVersions.cmake),
# the versions the configure accepts and the rockspecs' range
# (cmake/LuaRows.cmake). WINDOWS_HOSTS adds Windows hosts of the row's Lua
# on other C runtimes than msvcrt, which the Windows tests run on too:
# "ucrt", the row's Lua built against the Universal CRT, as Visual C++ 2015
# and later and MSYS2's UCRT64 build it;
# "vc8", the Visual C++ 2005 Lua 5.1 (msvcr80) of the LuaRocks tarball,
# 32-bit only and never shipped (tests/windows_hosts.cmake). A clone
# without a row's tarball leaves that row out. The Makefile fetches the
# rows' source packages, and installs their Linux hosts.
windows_lua(5.1 SOURCE lua5.1 DLL lua51.dll HOSTS lua luajit WINDOWS_HOSTS vc8
  DEBIAN_MAKE 0001-debian_make.patch DEBIAN_PATHS 0002-module_paths.patch)
windows_lua(5.2 SOURCE lua5.2 DLL lua52.dll HOSTS lua FLAGS -DLUA_COMPAT_ALL
  DEBIAN_MAKE 0001-debian-make.patch DEBIAN_PATHS 0002-debian-paths.patch)
windows_lua(5.3 SOURCE lua5.3 DLL lua53.dll HOSTS lua FLAGS -Wextra -DLUA_COMPAT_5_2
  DEBIAN_MAKE 0001-build-system.patch DEBIAN_PATHS 0002-lua-modules-paths.patch)
windows_lua(5.4 SOURCE lua5.4 DLL lua54.dll HOSTS lua WINDOWS_HOSTS ucrt
  FLAGS -Wextra -DLUA_COMPAT_5_3
  DEBIAN_MAKE 0001-build-system.patch DEBIAN_PATHS 0002-lua-modules-paths.patch)
windows_lua(5.5 TARBALL lua-5.5.0.tar.gz
  SHA256 745262b97742dec05cb860076dee133562c75cc4807a006b76a71670917fba55
  TAR_SHA256 62e0e1be7a7ec5896b7109a7e34d1ec2a0e2da8132608b5882970e0a46fb6a18
  REPOSITORY https://github.com/lua/lua
  DLL lua55.dll HOSTS lua FLAGS -Wextra)
