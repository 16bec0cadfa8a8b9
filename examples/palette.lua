-- The 16 x 16 console colours, each cell written in its own attribute and
-- labelled with it in hexadecimal: the background (the next four bits) by
-- row, the foreground (the low four bits) by column. The console gets its
-- colour back at the end of each row, and so at the end.
-- Run: LUA_CPATH='build-demo/?.so;;' lua5.1 examples/palette.lua; on
-- Windows, in a console window, with LUA_CPATH naming the zip's folder
-- (its README.txt), lua palette.lua in that folder.
-- The demo runs it with the colour it read before it wrote anything.
local windows = require "util.windows"

local given = ...
local original, why = given, nil
if type(given) ~= "number" then original, why = windows.get_consolecolor() end
if not original then
  print("palette: no console to show it on (" .. why .. ")")
  return
end

io.write("   ")
for foreground = 0, 15 do io.write(string.format("  %X ", foreground)) end
io.write("\n")
for background = 0, 15 do
  io.write(string.format("%X  ", background))
  for foreground = 0, 15 do
    local attribute = background * 16 + foreground
    windows.set_consolecolor(attribute)
    io.write(string.format(" %02X ", attribute))
  end
  windows.set_consolecolor(original)
  io.write("\n")
end
