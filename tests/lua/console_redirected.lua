-- With standard output redirected, the console functions return failure
-- pairs, as a Windows console does, and write nothing into the output.
-- arg[1] is the interpreter to run the child with.
local t = require "testing"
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

os.remove(scratch)
os.remove(scratch .. ".err")
t.done()
