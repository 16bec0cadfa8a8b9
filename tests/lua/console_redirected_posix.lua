-- Standard output redirected in the ways only a POSIX shell gives, or with
-- one of the two streams on a terminal: the console functions still return
-- failure pairs, as a Windows console does. Only standard output counts:
-- standard error on a terminal does not help, and standard error
-- redirected does not hurt. arg[1] is the interpreter to run the child
-- with; console_redirected.lua has the file and the pipe.
local t = require "testing"
local ptyrun = os.getenv("PTYRUN") or t.skip("PTYRUN names no pseudo-terminal driver")
local child = arg[1] .. " " .. t.dir .. "/console_child.lua"
local scratch = os.tmpname()
local failures = "started\nnil|GetConsoleScreenBufferInfo: 6|nil|SetConsoleTextAttribute: 6\n"

local function run(redirect)
  return t.retry(2, function()
    os.execute(child .. " " .. redirect .. " 2>" .. scratch .. ".err")
    return t.read_file(scratch .. ".err")
  end, t.never_started)
end
t.equal("to /dev/null", run(">/dev/null"), failures)
-- Closed: no standard output at all; the null handle fails one step later.
t.equal("closed", run(">&-"), failures)

-- One of the two on a terminal, the other redirected; the child reports
-- into a file of its own. Under Wine the child starts through the console
-- probe (testing.through_probe), which must find a console where standard
-- output is the terminal.
local function on_terminal(redirect)
  local report = scratch .. ".report"
  local command, probe = t.through_probe(child)
  t.output_of(ptyrun .. " sh -c 'exec " .. command .. " " .. report .. " " .. redirect .. "'")
  local text = t.read_file(report)
  os.remove(report)
  return text, probe
end
t.equal("only standard error on a terminal", (t.retry(2, function()
  local text, probe = on_terminal(">" .. scratch)
  if probe then os.remove(probe) end
  return text
end, t.never_started)), failures)
t.equal("the file stays empty with standard error on a terminal", t.read_file(scratch), "")
local report = t.retry(2, function() return on_terminal("2>" .. scratch .. ".err") end,
  function(text, probe) return t.probe_failed(probe) or t.never_started(text) end)
t.check("only standard output on a terminal", report:match("^started\n%d+|nil|true|nil\n$") ~= nil,
  report)

os.remove(scratch)
os.remove(scratch .. ".err")
t.done()
