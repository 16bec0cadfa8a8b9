-- LUA_INIT of the Windows LuaRocks tests, for them alone. Windows LuaRocks
-- tells a folder from a file by how io.open fails on the name with a "\"
-- behind it: errno 2 on Windows. Wine 8 gives 13 there, so LuaRocks sees no
-- folder at all: installs end "your user does not have write permissions",
-- and `luarocks pack` writes a rock without its rockspec. Its win32 is_dir
-- and is_file are given lfs' answer instead, as soon as that module loads.
--
-- Wine's icacls.exe is a stub: it changes no file and succeeds. LuaRocks
-- runs it through cmd twice for every file and folder it installs or
-- packs, some 120 Wine programs a test, which took half of each test's
-- time, and an icacls that Wine now and then failed to start failed the
-- install. Its set_permissions answers as Wine's icacls does, at once.
local real_require = require
function require(name)
  local module = real_require(name)
  if name == "luarocks.fs.win32" and type(module) == "table" and not module.wine_is_dir then
    local lfs = real_require("lfs")
    module.wine_is_dir = true
    function module.is_dir(file) return lfs.attributes(file, "mode") == "directory" end
    function module.is_file(file) return lfs.attributes(file, "mode") == "file" end
  elseif name == "luarocks.fs.win32.tools" and type(module) == "table" then
    function module.set_permissions() return true end
  end
  return module
end

-- The tests run side by side in one Wine prefix, whose %TMP% they share, and
-- Wine sets %TMP% itself. LuaRocks names its temporary folders there with
-- math.random, seeded with os.time(), so that two runs started in the same
-- second take the same folder: each test adds a seed of its own.
local seed = tonumber(os.getenv("LUAROCKS_TEST_SEED"))
if seed then
  local randomseed = math.randomseed
  function math.randomseed(x) return randomseed((x or 0) + seed) end
end
