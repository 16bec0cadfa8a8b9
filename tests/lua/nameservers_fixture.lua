-- get_nameservers against a resolv.conf fixture bound over /etc/resolv.conf.
-- arg[1] is the fixture's own path. The fixture states what the system
-- resolver makes of it, in a comment:
--   # expect: 192.0.2.1 198.51.100.7
--   # expect: error DnsQueryConfig returned 9852
local t = require "testing"
local w = require "util.windows"

local expect = t.read_file(arg[1]):match("#%s*expect:%s*([^\n]*)")
t.check("fixture states what to expect", expect ~= nil, arg[1])

local list, message = w.get_nameservers()
local want_error = expect:match("^error%s+(.*)$")
if want_error then
  t.equal("first result", list, nil)
  t.equal("message", message, want_error)
else
  local want = {}
  for address in expect:gmatch("%S+") do want[#want + 1] = address end
  t.same_list("servers", list, want)
end
t.done()
