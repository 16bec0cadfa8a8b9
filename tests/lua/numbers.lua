-- set_consolecolor takes an integer. Lua 5.3 and later refuse a number or
-- numeric text without an integer value; Lua 5.1 and 5.2 make a fraction
-- whole by their own rule. On every Lua, a number that is not finite or
-- lies outside the host's lua_Integer has no integer value, and is refused.
-- Only "bad argument #1" is matched: the function's name in the message
-- varies between runs on 5.3 and 5.4.
local t = require "testing"
local integers_only = _VERSION >= "Lua 5.3"
-- Ten numbers taken, nine refused with why, three fractions (refused with
-- why on 5.3 and later) and three values that are no numbers.
t.plan(10 + 9 * 2 + 3 * (integers_only and 2 or 1) + 3)
local w = require "util.windows"

-- lua_Integer's width: math.maxinteger on 5.3 and later; ptrdiff_t, as wide
-- as size_t, on 5.1, 5.2 and LuaJIT, which 5.1's and 5.2's bytecode header
-- gives in its ninth byte.
local function integer_bits()
  if math.maxinteger then return math.maxinteger == 2^31 - 1 and 32 or 64 end
  if jit then return require("ffi").sizeof("ptrdiff_t") * 8 end
  return string.dump(function() end):byte(9) * 8
end
local bits = integer_bits()
local high = 2^(bits - 1)  -- the first number above lua_Integer

local function refused(value)
  local ok, message = pcall(w.set_consolecolor, value)
  return not ok and tostring(message):find("bad argument #1", 1, true) ~= nil, message
end
local function check_refused(name, value)
  local no, message = refused(value)
  t.check(name .. ": " .. tostring(value), no, tostring(message))
  t.check(name .. ", saying why: " .. tostring(value),
    tostring(message):find("no integer representation", 1, true) ~= nil, tostring(message))
end

for _, value in ipairs { 7, "7", 0x1F, "0x1F", -1, 7.0, 2^31 - 1, -2^31, high - 2^(bits - 53),
    -high } do
  local no, message = refused(value)
  t.check("taken with " .. bits .. "-bit integers: " .. string.format("%.17g", tonumber(value)),
    not no, tostring(message))
end
for _, value in ipairs { high, -high - 2^(bits - 52), 2^63, -2^63 - 2^11, 1e300, "1e300",
    math.huge, -math.huge, 0/0 } do
  check_refused("refused with " .. bits .. "-bit integers", value)
end
for _, value in ipairs { 7.9, "7.9", -0.5 } do
  if integers_only then
    check_refused("refused on " .. _VERSION, value)
  else
    local no, message = refused(value)
    t.check("made whole on " .. _VERSION .. ": " .. tostring(value), not no, tostring(message))
  end
end
for _, value in ipairs { "seven", {}, true } do
  t.check("refused everywhere: " .. tostring(value), (refused(value)))
end
t.done()
