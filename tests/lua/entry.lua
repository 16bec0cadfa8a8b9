-- Loading util.windows as a host does.
local t = require "testing"
t.plan(7)

local w = require "util.windows"
t.equal("require returns a table", type(w), "table")
local fields = {}
for k, v in pairs(w) do fields[#fields + 1] = k .. ":" .. type(v) end
table.sort(fields)
t.equal("fields", table.concat(fields, " "),
  "get_consolecolor:function get_nameservers:function "
  .. "set_consolecolor:function version:string")
t.equal("version", w.version, t.module_version)
t.check("global windows is the module", rawequal(windows, w))
t.check("loaded windows", rawequal(package.loaded["windows"], w))
t.check("loaded util.windows", rawequal(package.loaded["util.windows"], w))
t.check("a second require gives the same table",
  rawequal(require "util.windows", w))
t.done()
