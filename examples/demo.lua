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

-- A chart of all 256 colour attributes, background by row and foreground by
-- column, each cell in its own colours. The colour in use at the start is
-- put back at the end.
if not original then
  print("console colour: unavailable (" .. why .. ")")
  local ok, err = windows.set_consolecolor(7)
  print("set_consolecolor(7): " .. tostring(ok) .. ", " .. tostring(err))
  return
end

print(string.format("console colour at the start: 0x%02X", original))
for background = 0, 15 do
  for foreground = 0, 15 do
    local attribute = background * 16 + foreground
    windows.set_consolecolor(attribute)
    io.write(string.format(" %02X ", attribute))
  end
  windows.set_consolecolor(original)
  io.write("\n")
end
print("colour restored")
