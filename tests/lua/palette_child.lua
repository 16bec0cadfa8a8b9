-- On a terminal, for palette.lua: runs examples/palette.lua, then writes
-- a letter and reads back the colour it was written in, into the report
-- file arg[1]: "<colour before> <colour after>".
-- Its first line, "started", written before the module loads, tells a
-- child that never started from one that failed (testing.never_started).
local report = assert(io.open(arg[1], "wb"))
report:write("started\n")
report:flush()
local w = require "util.windows"
local here = arg[0]:match("^(.*)[/\\]") or "."
local before = w.get_consolecolor()
assert(loadfile(here .. "/../../examples/palette.lua"))()
io.write("Z\r")
io.stdout:flush()
report:write(tostring(before), " ", tostring(w.get_consolecolor()), "\n")
report:close()
