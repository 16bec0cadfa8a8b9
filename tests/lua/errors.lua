-- Lua errors raised inside the module (the argument check of
-- set_consolecolor) unwind through its frames under pcall, under xpcall with
-- a handler, and inside a coroutine, and the interpreter carries on.
local t = require "testing"
t.plan(7)
local w = require "util.windows"

local function bad_argument(message)
  return type(message) == "string" and message:find("bad argument #1", 1, true) ~= nil
end

local ok, err = pcall(w.set_consolecolor, {})
t.check("pcall", not ok and bad_argument(err), tostring(err))

local handled
ok, err = xpcall(function() return w.set_consolecolor() end,
  function(message) handled = message; return "handled" end)
t.check("xpcall", not ok and err == "handled" and bad_argument(handled), tostring(handled))

local co = coroutine.create(function()
  coroutine.yield(1)
  w.set_consolecolor("seven")
end)
t.equal("the coroutine yields", select(2, coroutine.resume(co)), 1)
ok, err = coroutine.resume(co)
t.check("inside a coroutine", not ok and bad_argument(err), tostring(err))
t.equal("the coroutine is dead", coroutine.status(co), "dead")

-- The same answers after a thousand errors as before them.
local function answers()
  local list, message = w.get_nameservers()
  local color, why = w.get_consolecolor()
  return (list and table.concat(list, " ") or "nil") .. "|" .. tostring(message)
    .. "|" .. tostring(color) .. "|" .. tostring(why)
end
local before = answers()
for _ = 1, 1000 do
  assert(not pcall(w.set_consolecolor, {}))
end
t.equal("the module answers as before after many errors", answers(), before)
t.equal("version", w.version, t.module_version)
t.done()
