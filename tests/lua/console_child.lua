-- Reports, on standard error, what the console functions return here.
local w = require "util.windows"
local a, b = w.get_consolecolor()
local c, d = w.set_consolecolor(7)
io.stderr:write(tostring(a), "|", tostring(b), "|", tostring(c), "|", tostring(d), "\n")
