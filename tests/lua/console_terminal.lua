-- On a terminal, set_consolecolor writes one SGR sequence per call, in
-- order with the text the Lua code writes around it.
-- arg[1] is the interpreter to run the child with, under ptyrun.
local t = require "testing"
local ptyrun = os.getenv("PTYRUN") or t.skip("PTYRUN names no pseudo-terminal driver")

local E = "\27["
local attributes = {
  { 7, E .. "0m" },             -- the console default: the terminal's own colours
  { 0, E .. "0;30m" },          -- black on the default background
  { 0x01, E .. "0;34m" },       -- console blue is ANSI 4
  { 0x02, E .. "0;32m" },
  { 0x04, E .. "0;31m" },       -- console red is ANSI 1
  { 0x06, E .. "0;33m" },
  { 0x0C, E .. "0;91m" },       -- intense red
  { 0x0F, E .. "0;97m" },
  { 0x17, E .. "0;44m" },       -- default foreground on blue
  { 0x1F, E .. "0;97;44m" },
  { 0x4E, E .. "0;93;41m" },
  { 0x70, E .. "0;30;47m" },
  { 0x87, E .. "0;100m" },      -- intense black background
  { 0xF0, E .. "0;30;107m" },
  { 0x4007, E .. "0;7m" },      -- reverse video
  { 0x8007, E .. "0;4m" },      -- underscore
  { 0xC01E, E .. "0;93;44;7;4m" },
  { 0x0F07, E .. "0m" },        -- other high bits are ignored
  { 7 + 65536, E .. "0m" },     -- only the low 16 bits reach the console
}

local args, want = {}, { "A", E .. "0;91m", "B", E .. "0m", "C|" }
for _, case in ipairs(attributes) do
  args[#args + 1] = tostring(case[1])
  want[#want + 1] = case[1] .. "=" .. case[2] .. "|"
end

local function run(environment)
  local command = environment .. " " .. ptyrun .. " " .. arg[1] .. " "
    .. t.dir .. "/console_terminal_child.lua " .. table.concat(args, " ")
  local pipe = io.popen(command)
  local output = pipe:read("*a")
  pipe:close()
  return output
end

local output = run("env -u NO_COLOR")
t.equal("bytes on the terminal", output, table.concat(want) .. "results=true,7")
for i, case in ipairs(attributes) do
  local from = output:find(case[1] .. "=", 1, true)
  local cell = from and output:sub(from, output:find("|", from, true))
  t.equal(string.format("attribute 0x%X", case[1]), cell, want[i + 5])
end

-- NO_COLOR: the calls still succeed and nothing but the text is written.
local plain = run("NO_COLOR=1")
t.check("NO_COLOR writes no escape", not plain:find("\27", 1, true), plain)
t.check("NO_COLOR still succeeds", plain:find("results=true,7", 1, true) ~= nil, plain)
t.done()
