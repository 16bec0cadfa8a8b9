-- With standard output redirected, the console functions return failure
-- pairs, as a Windows console does, and write nothing into the output.
-- Only standard output counts: standard error on a terminal does not help,
-- and standard error redirected does not hurt.
-- arg[1] is the interpreter to run the child with.
local t = require "testing"
local ptyrun = os.getenv("PTYRUN") or t.skip("PTYRUN names no pseudo-terminal driver")
local lua = arg[1]
local child = lua .. " " .. t.dir .. "/console_child.lua"
local scratch = os.tmpname()
local failures = "nil|GetConsoleScreenBufferInfo: 6|nil|SetConsoleTextAttribute: 6\n"

local function run(redirect)
  os.execute(child .. " " .. redirect .. " 2>" .. scratch .. ".err")
  return (t.read_file(scratch .. ".err"):gsub("\r\n", "\n"))
end

t.equal("to a file", run(">" .. scratch), failures)
t.equal("file stays empty", t.read_file(scratch), "")
t.equal("to /dev/null", run(">/dev/null"), failures)
-- Closed: no standard output at all; the null handle fails one step later.
t.equal("closed", run(">&-"), failures)

local pipe = io.popen(child .. " 2>" .. scratch .. ".err")
local piped = pipe:read("*a")
pipe:close()
t.equal("to a pipe", (t.read_file(scratch .. ".err"):gsub("\r\n", "\n")), failures)
t.equal("pipe stays empty", piped, "")

-- One of the two on a terminal, the other redirected; the child reports
-- into a file of its own.
local function on_terminal(redirect)
  local report = scratch .. ".report"
  local pipe = io.popen(ptyrun .. " sh -c 'exec " .. child .. " " .. report .. " "
    .. redirect .. "'")
  pipe:read("*a")
  pipe:close()
  local text = t.read_file(report):gsub("\r\n", "\n")
  os.remove(report)
  return text
end

t.equal("only standard error on a terminal", on_terminal(">" .. scratch), failures)
t.equal("file stays empty with standard error on a terminal", t.read_file(scratch), "")
local report = on_terminal("2>" .. scratch .. ".err")
t.check("only standard output on a terminal", report:match("^%d+|nil|true|nil\n$") ~= nil, report)

os.remove(scratch)
os.remove(scratch .. ".err")
t.done()
