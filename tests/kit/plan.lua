-- plan.lua SCRIPT VERSION [jit]: how many checks the kit script SCRIPT
-- makes on a host of VERSION ("Lua 5.4"), LuaJIT with "jit": the count it
-- gives t.plan, run at the kit's build so that the kit knows its whole plan
-- before it runs anything. A kit script says its plan first, from nothing
-- but the host's Lua version: it runs here with no global but those below,
-- and anything else it does before t.plan stops here with a message that
-- says so. Runs on Lua 5.1 (setfenv).
local script, version, kind = arg[1], arg[2], arg[3]
local function refused(what)
  io.stderr:write(script, ": ", what, " before t.plan(<count>); a kit script says its plan first\n")
  os.exit(1)
end
local testing = setmetatable({
  plan = function(count)
    if type(count) ~= "number" then refused("t.plan(" .. tostring(count) .. ")") end
    io.write(count)
    os.exit(0)
  end,
}, { __index = function(_, name) refused("t." .. name) end })
local globals = {
  _VERSION = version, jit = kind == "jit" and { version = "LuaJIT" } or nil,
  require = function(name)
    if name == "testing" then return testing end
    refused('require "' .. tostring(name) .. '"')
  end,
  ipairs = ipairs, pairs = pairs, select = select, type = type, tostring = tostring,
  tonumber = tonumber, string = string, table = table, math = math,
}
local chunk, message = loadfile(script)
if not chunk then refused(message) end
setfenv(chunk, setmetatable(globals, { __index = function(_, name) refused(tostring(name)) end }))
chunk()
refused("the end of the script")
