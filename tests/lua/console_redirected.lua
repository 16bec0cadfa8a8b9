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

-- One of the two on a terminal: the child's report goes to the other.
local function on_terminal(redirect)
  local pipe = io.popen(ptyrun .. " sh -c 'exec " .. child .. " " .. redirect .. "'")
  local output = pipe:read("*a")
  pipe:close()
  return output
end

local report = on_terminal(">" .. scratch)
t.check("only standard error on a terminal", report:find(failures:sub(1, -2), 1, true) ~= nil, report)
t.equal("file stays empty with standard error on a terminal", t.read_file(scratch), "")

on_terminal("2>" .. scratch .. ".err")
report = t.read_file(scratch .. ".err"):gsub("\r\n", "\n")
t.check("only standard output on a terminal", report:match("^%d+|nil|true|nil\n$") ~= nil, report)

os.remove(scratch)
os.remove(scratch .. ".err")
t.done()
