-- Loading the module under a strict globals table, one whose __index raises
-- on names never assigned: the module reads the global `windows` without
-- it, and assigns that global the ordinary way, through __newindex. A global
-- `windows` that is not a table is a name conflict.
local t = require "testing"
t.plan(5)

local assigned = {}
setmetatable(_G, {
  __index = function(_, name) error("strict: undeclared global " .. tostring(name), 2) end,
  __newindex = function(globals, name, value)
    assigned[#assigned + 1] = name
    rawset(globals, name, value)
  end,
})

local ok, w = pcall(require, "util.windows")
t.check("require under a strict globals table", ok and type(w) == "table", tostring(w))
t.check("the global windows is the module", ok and rawequal(rawget(_G, "windows"), w))
t.equal("assigned through __newindex", table.concat(assigned, " "), "windows")

-- Loaded again, with the global taken by a number.
package.loaded["util.windows"], package.loaded.windows = nil, nil
rawset(_G, "windows", 42)
local loaded, message = pcall(require, "util.windows")
t.equal("a global windows that is a number", loaded, false)
t.check("is a name conflict",
  tostring(message):find("name conflict for module 'windows'", 1, true) ~= nil, tostring(message))
t.done()
