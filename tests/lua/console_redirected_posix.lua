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
  os.execute(child .. " " .. redirect .. " 2>" .. scratch .. ".err")
  local text = t.read_file(scratch .. ".err")
  t.wine_failed(t.never_started(text))
  return text
end
t.equal("to /dev/null", run(">/dev/null"), failures)
-- Closed: no standard output at all; the null handle fails one step later.
t.equal("closed", run(">&-"), failures)

-- One of the two on a terminal, the other redirected; the child, started by
-- COMMAND, reports into a file of its own. Where standard output is the
-- terminal, the child starts through the console probe (testing.child),
-- which must find a console there under Wine.
local function on_terminal(command, redirect)
  local report = scratch .. ".report"
  t.output_of(ptyrun .. " sh -c 'exec " .. command .. " " .. report .. " " .. redirect .. "'")
  local text = t.read_file(report)
  os.remove(report)
  t.wine_failed(t.never_started(text))
  return text
end
t.equal("only standard error on a terminal", on_terminal(child, ">" .. scratch), failures)
t.equal("the file stays empty with standard error on a terminal", t.read_file(scratch), "")
local report = t.child(child, function(command) return on_terminal(command, "2>" .. scratch .. ".err") end)
t.check("only standard output on a terminal", report:match("^started\n%d+|nil|true|nil\n$") ~= nil,
  report)

os.remove(scratch)
os.remove(scratch .. ".err")
t.done()
