-- With standard output redirected to a file or a pipe, the console
-- functions return failure pairs, as a Windows console does, and write
-- nothing into the output. The child is this script's own interpreter, run
-- through the shell (sh, or cmd on Windows), and reports into a file of its
-- own. console_redirected_posix.lua has the cases that need a POSIX shell.
local t = require "testing"
t.plan(4)
local failures = "started\nnil|GetConsoleScreenBufferInfo: 6|nil|SetConsoleTextAttribute: 6\n"
local out, report = t.scratch_name(), t.scratch_name()
local child = t.interpreter .. " " .. t.quote(t.dir .. "/console_child.lua") .. " " .. t.quote(report)

local function run(how)
  os.remove(report)
  local output = how()
  local reported = t.read_file(report)
  t.wine_failed(t.never_started(reported))
  return reported, output
end
local reported = run(function() t.execute(child .. " > " .. t.quote(out)) end)
t.equal("to a file", reported, failures)
t.equal("the file stays empty", t.read_file(out), "")

local piped
reported, piped = run(function() return t.output_of(child) end)
t.equal("to a pipe", reported, failures)
t.equal("the pipe stays empty", piped, "")

os.remove(out)
os.remove(report)
t.done()
