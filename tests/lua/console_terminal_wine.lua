-- On a Windows console in a terminal of 80x24, under Wine, with standard
-- output unbuffered, line-buffered and fully buffered:
-- - get_consolecolor reads the cell under the cursor: 7 on a fresh console,
--   the colour that text was written in, and still that colour after the
--   attribute in force changes with nothing written;
-- - text written before a colour change keeps the colour it was written in,
--   with io.write and with print, whatever the host's C runtime: the module
--   flushes the host's own buffer, which need not be its own msvcrt's; and
--   through another C module's fully buffered msvcrt stdout (MSVCRT_WRITER),
--   which the module flushes too, in a host of any C runtime.
-- Wine's console renders colours its own way (only changes, no reverse video
-- or underline), so the bytes are not pinned here.
-- arg[1] is the Windows interpreter command, run under ptyrun, through
-- the console probe (testing.child).
local t = require "testing"
local ptyrun = os.getenv("PTYRUN") or t.skip("PTYRUN names no pseudo-terminal driver")
if not t.wine then t.skip("a console of Wine's own, on a terminal: under Wine alone") end
if not os.getenv("CONSOLE_PROBE") then t.skip("CONSOLE_PROBE names no console probe") end

local function run_child(mode)
  local report = os.tmpname()
  local output = t.child(arg[1], function(command)
    return t.output_of(ptyrun .. " " .. command .. " " .. t.dir .. "/console_wine_child.lua "
      .. report .. " " .. mode)
  end)
  local cells = t.read_file(report)
  os.remove(report)
  return cells, output
end

for _, mode in ipairs { "no", "line", "full" } do
  local cells, output = run_child(mode)
  t.equal(mode .. ": cells read back", cells, "7 30 30 true\n")

  -- Wine hides and shows the cursor around each write.
  local text = output:gsub("\27%[%?25[hl]", "")
  local groups = { { "io.write", "A", "B", "C" }, { "print", "D", "E", "F" } }
  if os.getenv("MSVCRT_WRITER") then groups[3] = { "msvcrt's stdout", "G", "H", "I" } end
  for _, written in ipairs(groups) do
    local how, first, second, third = written[1], written[2], written[3], written[4]
    local a, b, c = text:find(first, 1, true), text:find(second, 1, true), text:find(third, 1, true)
    local name = mode .. ", " .. how .. ": "
    t.check(name .. first .. second .. third .. " in order", a and b and c and a < b and b < c, text)
    if a and b and c then
      t.check(name .. "bright red between " .. first .. " and " .. second,
        text:sub(a, b):find("\27%[[%d;]*91m") ~= nil, text)
      t.check(name .. "plain again between " .. second .. " and " .. third,
        text:sub(b, c):find("\27%[[0;]*m") ~= nil, text)
    end
  end
end
t.done()
