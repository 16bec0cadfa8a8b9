-- Reports what the console functions return here: into the file arg[1]
-- names, or else on standard error. Its first line, "started", written
-- before the module loads, tells a child that never started (which Wine,
-- under load, now and then fails to do) from one that failed.
local report = arg[1] and assert(io.open(arg[1], "w")) or io.stderr
report:write("started\n")
report:flush()
local w = require "util.windows"
local a, b = w.get_consolecolor()
local c, d = w.set_consolecolor(7)
report:write(tostring(a), "|", tostring(b), "|", tostring(c), "|", tostring(d), "\n")
report:close()
