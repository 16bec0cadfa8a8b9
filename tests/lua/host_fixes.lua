-- The Lua interpreters that the Windows builds ship in the test kit carry
-- Debian's security fixes. Each check is a short program that a host built
-- from the upstream tarball alone gets wrong; it runs on every host, since
-- a host without the fault passes it too.
-- A host that no Debian source built (a Lua that Debian lacks, or one of
-- another vendor's) has no fixes of Debian's to check: its build names the
-- reason in NO_HOST_FIXES.
local t = require "testing"
t.plan(_VERSION == "Lua 5.4" and 7 or 5)  -- two of the checks are for 5.4 alone

-- LuaJIT CVE-2024-25178, stack overflow handling: a stack overflow inside
-- the error handler of a stack overflow. A patched LuaJIT reports the
-- overflow; an unpatched one loses it, and returns nil (32-bit Windows,
-- x64 Linux) or "error in error handling" (64-bit Windows). PUC Lua gives
-- that second text by design. It comes first: run after the checks below,
-- an unpatched LuaJIT no longer shows the loss (measured).
local function deep() return 1 + deep() end
local ok, message = xpcall(deep, deep)
t.equal("xpcall of an overflow whose handler overflows", ok, false)
t.equal("its message", message, jit and "stack overflow" or "error in error handling")

-- Lua 5.1.5 bug "stack overflow in vararg functions with many fixed
-- parameters called with few arguments" (Debian's lua5.1
-- 0004-Fix-stack-overflow-in-vararg-functions.patch): the call grows the
-- stack for the frame but not for the copied parameters, and writes past
-- it. Each fresh coroutine has a small stack, so every call overruns the
-- heap block; an unpatched lua.exe crashes in free().
local params, locals = {}, {}
for i = 1, 100 do params[i] = "p" .. i end
for i = 1, 90 do locals[i] = "a" .. i end
local vararg = assert((loadstring or load)("return function(" .. table.concat(params, ",")
  .. ", ...) local " .. table.concat(locals, ",") .. " = 1 return select('#', ...) end"))()
local counted = 0
for _ = 1, 2000 do
  counted = counted + coroutine.wrap(function() return vararg() end)()
end
collectgarbage()
t.equal("a vararg function with 100 parameters, called with none", counted, 0)

-- LuaJIT CVE-2024-25176, zero stripping in %g: an unpatched LuaJIT reads
-- past its digit buffer and prints " 5e+120" (64-bit builds; the 32-bit
-- Windows build happens to print the right text even so).
t.equal("%7g of 0x1.144399609d407p+401",
  string.format("%7g", math.ldexp(0x1144399609d407, 401 - 52)), "5.5733e+120")

-- LuaJIT CVE-2024-25177, unsinking a table whose metatable was set to nil:
-- the trace's exit gives the table a wild metatable, and an unpatched
-- LuaJIT crashes reading it (64-bit builds; nothing shows on 32-bit
-- Windows).
local kept
for i = 1, 200 do
  local fresh = setmetatable({}, nil)
  if i > 100 then kept = fresh end
end
t.equal("metatable of a table that left a trace", getmetatable(kept), nil)

-- Lua 5.4.4 CVE-2022-28805 (Debian's lua5.4 0004-cve-2022-28805.patch): a
-- global read through an _ENV that is a compile-time constant is compiled
-- without putting the constant in a register, and so reads a register past
-- the function's frame. An unpatched Lua 5.4.4 refuses this chunk
-- ("function or expression needs too many registers", measured on Linux and
-- on 64-bit Windows); a patched one compiles it, and indexing the number
-- raises.
if _VERSION == "Lua 5.4" then
  local chunk, why = load("local _ENV <const> = 42; return x")
  t.check("a chunk that reads a global through a constant _ENV compiles", chunk ~= nil, why)
  local ok, message = pcall(chunk or error)
  t.check("and the read indexes the constant", not ok
    and tostring(message):find("attempt to index a number value", 1, true) ~= nil, tostring(message))
end

t.done()
