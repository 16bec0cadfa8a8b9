-- With no DNS client to load (Wine told that dnsapi.dll is disabled), the
-- module still loads, and get_nameservers returns the loader's code,
-- ERROR_MOD_NOT_FOUND, as its failure pair.
local t = require "testing"
local ok, w = pcall(require, "util.windows")
t.check("require succeeds", ok and type(w) == "table", tostring(w))
local list, message = w.get_nameservers()
t.equal("no list", list, nil)
t.equal("the loader's code", message, "DnsQueryConfig returned 126")
-- Standard output is a pipe here, so the console gives its own failure.
local color, why = w.get_consolecolor()
t.equal("the console functions still answer",
  tostring(color) .. "|" .. tostring(why), "nil|GetConsoleScreenBufferInfo: 6")
t.done()
