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
-- into a file of its own. Under Wine the child starts through
-- CONSOLE_PROBE, which says whether it has a console: Wine, under load, now
-- and then starts a program on a terminal without one.
local probe_program = os.getenv("CONSOLE_PROBE")
local function on_terminal(redirect)
  local report, probe = scratch .. ".report", scratch .. ".probe"
  local command = child
  if probe_program then
    command = child:gsub("^(%S+) ", "%1 " .. probe_program .. " Z:" .. probe .. " ", 1)
  end
  t.output_of(ptyrun .. " sh -c 'exec " .. command .. " " .. report .. " " .. redirect .. "'")
  local text, console = t.read_file(report), t.read_file(probe)
  os.remove(report)
  os.remove(probe)
  return text, console
end
t.equal("only standard error on a terminal",
  (t.retry(2, function() return on_terminal(">" .. scratch) end, t.never_started)), failures)
t.equal("the file stays empty with standard error on a terminal", t.read_file(scratch), "")
local report = t.retry(2, function() return on_terminal("2>" .. scratch .. ".err") end,
  function(text, console)
    return t.never_started(text) or probe_program and console ~= "console\n"
      and ("only standard output on a terminal: the probe found "
        .. (console == "" and "nothing" or console:gsub("\n$", "")))
  end)
t.check("only standard output on a terminal", report:match("^started\n%d+|nil|true|nil\n$") ~= nil,
  report)

os.remove(scratch)
os.remove(scratch .. ".err")
t.done()
