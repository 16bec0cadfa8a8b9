-- What util.windows offers, shown on this machine.
-- Run with `make demo`, or: LUA_CPATH='build-demo/?.so;;' lua5.1 examples/demo.lua
local windows = require "util.windows"

-- The colour in use, read before anything is written: the cell under the
-- cursor has it only until text is written there.
local original, why = windows.get_consolecolor()

print("util.windows version " .. windows.version)

local servers, message = windows.get_nameservers()
if servers then
  print("DNS servers (" .. #servers .. "): " .. table.concat(servers, ", "))
else
  print("DNS servers: none (" .. message .. ")")
end

-- The palette of all 256 colour attributes (palette.lua), given the colour
-- in use at the start, which it puts back at the end.
if not original then
  print("console colour: unavailable (" .. why .. ")")
  local ok, err = windows.set_consolecolor(7)
  print("set_consolecolor(7): " .. tostring(ok) .. ", " .. tostring(err))
  return
end

print(string.format("console colour at the start: 0x%02X", original))
local here = (arg and arg[0] or ""):match("^(.*)[/\\]") or "."
assert(loadfile(here .. "/palette.lua"))(original)
print("colour restored")
