-- get_nameservers on this machine: what the system resolver uses.
local t = require "testing"
local w = require "util.windows"

-- The plain nameserver lines of resolv.conf, as far as the resolver's three
-- slots go, IPv4 only: enough to know this host's list when its file holds
-- ordinary addresses.
local want = {}
local slots = 0
for line in t.read_file("/etc/resolv.conf"):gmatch("[^\n]+") do
  local address = line:match("^nameserver%s+(%S+)")
  if address and slots < 3 then
    slots = slots + 1
    if address:match("^%d+%.%d+%.%d+%.%d+$") then want[#want + 1] = address end
  end
end

local list, message = w.get_nameservers()
if #want == 0 and slots > 0 then
  t.equal("no IPv4 server", message, "DnsQueryConfig returned 9852")
elseif slots == 0 then
  t.same_list("resolver default", list, { "127.0.0.1" })
else
  t.same_list("servers", list, want)
end

-- The same list again, whatever arguments are given.
if list then
  t.same_list("with extra arguments", w.get_nameservers(1, "two", {}), list)
  for i, address in ipairs(list) do
    t.check("dotted decimal " .. i, address:match("^%d+%.%d+%.%d+%.%d+$") ~= nil, address)
  end
end
t.done()
