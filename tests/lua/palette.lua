-- examples/palette.lua on a terminal (on Linux, and a console in one under
-- Wine): all 256 attributes labelled in order, row by row, and the colour
-- of the start in force again at the end. On Linux the bytes are pinned
-- too: each label comes right after the SGR sequence of its attribute.
-- arg[1] is the interpreter command, run under ptyrun (under Wine, through
-- the console probe: testing.child).
local t = require "testing"
local ptyrun = os.getenv("PTYRUN") or t.skip("PTYRUN names no pseudo-terminal driver")

local report = os.tmpname()
local output = t.child(arg[1], function(command)
  return t.output_of(ptyrun .. " " .. command .. " " .. t.dir .. "/palette_child.lua " .. report)
end)
local colours = t.read_file(report)
os.remove(report)
t.wine_failed(t.never_started(colours))
colours = colours:gsub("^started\n", "")
t.check("the colour of the start is in force at the end",
  colours:match("^(%d+) (%d+)\n$") ~= nil and colours:match("^(%d+) ") == colours:match(" (%d+)\n$"),
  colours)

local text = output:gsub("\27%[[%d;?]*[A-Za-z]", "")  -- no escape sequences
local labels = {}
for label in text:gmatch("%f[%w](%x%x)%f[%W]") do labels[#labels + 1] = label end
local want = {}
for attribute = 0, 255 do want[#want + 1] = string.format("%02X", attribute) end
t.same_list("the labels, in order", labels, want)

-- Wine's console renders colours its own way: the bytes are pinned only
-- where the module writes them itself.
if not t.wine then
  -- 0x1E is bright yellow on blue; 0x07, the start's, the terminal's own.
  t.check("0x1E in its colours", output:find("\27[0;93;44m 1E ", 1, true) ~= nil, output)
  t.check("0x07 in the terminal's own", output:find("\27[0m 07 ", 1, true) ~= nil, output)
  t.equal("the last colour set", output:match(".*(\27%[[%d;]*m)"), "\27[0m")
end
t.done()
