-- On a Windows console, for console_terminal_wine.lua: arg[1] names the
-- report file, arg[2] the buffering of standard output ("no", "line" or
-- "full"). Reads cells back around colour changes, then writes A, B and C
-- with colour changes between them, with io.write, D, E and F so with
-- print, and where MSVCRT_WRITER names it, G, H and I so through a C module
-- of msvcrt's.
local w = require "util.windows"
local report = assert(io.open(arg[1], "wb"))
io.stdout:setvbuf(arg[2])

-- The cell under the cursor, before and after text is written into it, and
-- after the attribute in force changes with nothing written. A first call
-- that fails means this process never got its console (Wine starts it
-- asynchronously); that is reported as such, before anything is written.
local before, why = w.get_consolecolor()
if not before then
  report:write("no console at start: ", tostring(why), "\n")
  report:close()
  return
end
w.set_consolecolor(0x1E)
io.write("X\r")
io.stdout:flush()
local written = w.get_consolecolor()
w.set_consolecolor(0x2F)
local unwritten = w.get_consolecolor()
w.set_consolecolor(7)
io.write(" \r")

io.write("A")
local set = w.set_consolecolor(12)
io.write("B")
w.set_consolecolor(7)
io.write("C\n")
print("D")
w.set_consolecolor(12)
print("E")
w.set_consolecolor(7)
print("F")
-- G, H and I so through a C module of msvcrt's, whose own stdout is fully
-- buffered: the host's io library knows nothing of that buffer.
local writer_path = os.getenv("MSVCRT_WRITER")
if writer_path then
  local writer = assert(package.loadlib(writer_path, "luaopen_msvcrt_writer"))()
  writer.write("G")
  w.set_consolecolor(12)
  writer.write("H")
  w.set_consolecolor(7)
  writer.write("I\n")
  w.set_consolecolor(7)
end
report:write(string.format("%s %s %s %s\n", tostring(before), tostring(written),
  tostring(unwritten), tostring(set)))
report:close()
