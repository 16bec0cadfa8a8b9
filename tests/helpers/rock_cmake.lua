-- rock_cmake.lua ROCKSPEC TREE LUA_INCDIR LUA_LIBDIR LUA_VERSION
-- Runs, in the current folder, the CMake commands that `luarocks make` runs
-- for ROCKSPEC on Windows with MinGW: the rockspec's build variables with
-- its windows, win32 and mingw32 platform tables merged over them, the
-- $(NAME)s filled in as LuaRocks fills them for a Lua LUA_VERSION whose
-- library is LUA_LIBDIR/lua51.dll (lua54.dll for 5.4), and LuaRocks' cmake
-- backend's command lines. The
-- one difference: the generator is "Unix Makefiles", where LuaRocks on
-- Windows says "MinGW Makefiles", as these machines have no mingw32-make.
local rockspec_file, tree, incdir, libdir, lua_version = ...

local rockspec = {}
local chunk = assert(loadfile(rockspec_file))
setfenv(chunk, rockspec)
chunk()
local build = rockspec.build
assert(build.type == "cmake", "the rockspec's build type is " .. tostring(build.type))

local variables = {}
for name, value in pairs(build.variables or {}) do variables[name] = value end
for _, platform in ipairs { "windows", "win32", "mingw32" } do
  local overrides = build.platforms and build.platforms[platform]
  for name, value in pairs(overrides and overrides.variables or {}) do
    variables[name] = value
  end
end

local luarocks = {
  LUA_INCDIR = incdir,
  LUA_LIBDIR = libdir,
  LUALIB = "lua" .. lua_version:gsub("%.", "") .. ".dll",
  LIBDIR = tree .. "/lib/lua/" .. lua_version,
}
local names = {}
for name, value in pairs(variables) do
  variables[name] = value:gsub("%$%(([%w_]+)%)", function(key)
    return assert(luarocks[key], "no value for $(" .. key .. ")")
  end)
  names[#names + 1] = name
end
table.sort(names)

local configure = 'cmake -H. -Bbuild.luarocks -G"Unix Makefiles"'
for _, name in ipairs(names) do
  configure = configure .. " -D" .. name .. '="' .. variables[name] .. '"'
end
for _, command in ipairs {
  configure,
  "cmake --build build.luarocks --config Release",
  "cmake --build build.luarocks --target install --config Release",
} do
  print("+ " .. command)
  local status = os.execute(command)
  if status ~= 0 then os.exit(1) end
end
