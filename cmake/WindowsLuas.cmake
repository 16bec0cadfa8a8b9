# The Windows Luas, one row each: the Lua version, Debian's source package,
# the Lua DLL's name, and the interpreters that host it ("lua", its lua.exe;
# "luajit", LuaJIT's luajit.exe, for 5.1). Each row gets its Lua, the module
# and mime/core.dll for it, its zip and test kit, and every Windows test on
# each of its hosts. The Makefile fetches the rows' source packages.
windows_lua(5.1 SOURCE lua5.1 DLL lua51.dll HOSTS lua luajit)
windows_lua(5.2 SOURCE lua5.2 DLL lua52.dll HOSTS lua)
windows_lua(5.3 SOURCE lua5.3 DLL lua53.dll HOSTS lua)
windows_lua(5.4 SOURCE lua5.4 DLL lua54.dll HOSTS lua)
