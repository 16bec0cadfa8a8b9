-- Writes text around colour changes to a terminal, for console_terminal.lua.
local w = require "util.windows"
local results = {}
io.write("A")
results[#results + 1] = tostring(w.set_consolecolor(12))
io.write("B")
w.set_consolecolor(7)
io.write("C|")
for _, attribute in ipairs(arg) do
  io.write(attribute, "=")
  w.set_consolecolor(tonumber(attribute))
  io.write("|")
end
results[#results + 1] = tostring(w.get_consolecolor())
io.write("results=", table.concat(results, ","))
