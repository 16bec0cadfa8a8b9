-- On a Windows console in a terminal, under Wine: get_consolecolor returns a
-- number, set_consolecolor returns true, and the colour reaches the terminal
-- between the texts written around the call. Wine's console renders colours
-- its own way (only changes, no reverse video or underline), so the bytes are
-- not pinned here.
-- arg[1] is the Windows interpreter command, run under ptyrun.
local t = require "testing"
local ptyrun = os.getenv("PTYRUN") or t.skip("PTYRUN names no pseudo-terminal driver")

local pipe = io.popen(ptyrun .. " " .. arg[1] .. " " .. t.dir .. "/console_terminal_child.lua")
local output = pipe:read("*a")
pipe:close()
-- Wine hides and shows the cursor around each write.
local text = output:gsub("\27%[%?25[hl]", "")

t.check("results", text:find("results=true,%d+") ~= nil, text)
t.check("bright red between A and B", text:find("A\27%[[%d;]*91m") ~= nil
  and text:find("91m[^B]*B") ~= nil, text)
t.check("plain again before C", text:find("B\27%[[0;]*m[^C]*C") ~= nil, text)
t.done()
