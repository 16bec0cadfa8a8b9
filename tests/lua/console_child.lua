-- Reports what the console functions return here: into the file arg[1]
-- names, or else on standard error.
local w = require "util.windows"
local a, b = w.get_consolecolor()
local c, d = w.set_consolecolor(7)
local report = arg[1] and assert(io.open(arg[1], "w")) or io.stderr
report:write(tostring(a), "|", tostring(b), "|", tostring(c), "|", tostring(d), "\n")
report:close()
