-- set_consolecolor takes an integer. Lua 5.3 and later refuse a number or
-- numeric text without an integer value; Lua 5.1 and 5.2 make it whole by
-- their own rule. Only "bad argument #1" is matched: the function's name in
-- the message varies between runs on 5.3 and 5.4.
local t = require "testing"
local w = require "util.windows"
local integers_only = _VERSION >= "Lua 5.3"

local function refused(value)
  local ok, message = pcall(w.set_consolecolor, value)
  return not ok and tostring(message):find("bad argument #1", 1, true) ~= nil, message
end

for _, value in ipairs { 7, "7", 0x1F, "0x1F", -1, 2^31, 7.0 } do
  local no, message = refused(value)
  t.check("taken: " .. tostring(value), not no, tostring(message))
end
local fractions = { 7.9, "7.9", 2^63, math.huge, -math.huge, 0/0 }
for i = 1, #fractions do
  local value = fractions[i]
  local no, message = refused(value)
  if integers_only then
    t.check("refused on " .. _VERSION .. ": " .. tostring(value), no, tostring(message))
    t.check("the message says why", tostring(message):find("no integer representation", 1, true) ~= nil,
      tostring(message))
  else
    t.check("made whole on " .. _VERSION .. ": " .. tostring(value), not no, tostring(message))
  end
end
for _, value in ipairs { "seven", {}, true } do
  t.check("refused everywhere: " .. tostring(value), (refused(value)))
end
t.done()
