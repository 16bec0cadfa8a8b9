-- With standard output redirected to a file or a pipe, the console
-- functions return failure pairs, as a Windows console does, and write
-- nothing into the output. The child is this script's own interpreter, run
-- through the shell (sh, or cmd on Windows), and reports on standard error.
-- console_redirected_posix.lua has the cases that need a POSIX shell.
local t = require "testing"
local child = t.interpreter .. " " .. t.quote(t.dir .. "/console_child.lua")
local failures = "nil|GetConsoleScreenBufferInfo: 6|nil|SetConsoleTextAttribute: 6\n"
local out, err = t.scratch_name(), t.scratch_name()

t.execute(child .. " > " .. t.quote(out) .. " 2> " .. t.quote(err))
t.equal("to a file", t.read_file(err), failures)
t.equal("the file stays empty", t.read_file(out), "")

local piped = t.output_of(child .. " 2> " .. t.quote(err))
t.equal("to a pipe", t.read_file(err), failures)
t.equal("the pipe stays empty", piped, "")

os.remove(out)
os.remove(err)
t.done()
