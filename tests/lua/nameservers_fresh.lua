-- A changed resolver configuration shows at the very next call.
-- Runs where fresh/before.conf is bound over /etc/resolv.conf, as root.
local t = require "testing"
local w = require "util.windows"

local fixtures = arg[1]
t.same_list("before", w.get_nameservers(), { "192.0.2.1" })
local ok = os.execute("mount --bind " .. fixtures .. "/after.conf /etc/resolv.conf")
t.check("fixture bound", ok == 0 or ok == true)
t.same_list("after", w.get_nameservers(), { "198.51.100.7", "203.0.113.9" })
t.done()
