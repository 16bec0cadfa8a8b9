-- A few checks and a closing count, shared by the integration scripts and
-- the test kit's driver.
local testing = {}
local passed, failed, not_run = 0, 0, 0
local planned
-- Where failures are written: standard error, unless a driver that wants
-- one stream in order says otherwise.
testing.output = io.stderr
testing.windows = package.config:sub(1, 1) == "\\"
-- windows.version as the tests expect it, from their one value of it.
testing.module_version = os.getenv("MODULE_VERSION") or "(MODULE_VERSION is not set)"

local function show(value)
  if type(value) == "string" then return string.format("%q", value) end
  return tostring(value)
end

function testing.check(name, ok, detail)
  if ok then
    passed = passed + 1
  else
    failed = failed + 1
    testing.output:write("FAIL ", name, detail and (": " .. detail) or "", "\n")
  end
end

function testing.equal(name, got, want)
  testing.check(name, got == want, "got " .. show(got) .. ", want " .. show(want))
end

-- Compares two arrays of strings, element by element and in length.
function testing.same_list(name, got, want)
  testing.equal(name .. " (type)", type(got), "table")
  if type(got) ~= "table" then return end
  testing.equal(name .. " (length)", #got, #want)
  for i = 1, math.max(#got, #want) do
    testing.equal(name .. " [" .. i .. "]", got[i], want[i])
  end
end

-- A check that cannot run here, with the reason, counted apart.
function testing.not_run(name, reason, count)
  not_run = not_run + (count or 1)
  testing.output:write("NOT RUN ", name, ": ", reason, "\n")
end

-- The whole script cannot run here: ctest shows it as skipped.
function testing.skip(reason)
  print("skipped: " .. reason)
  os.exit(77)
end

-- How many checks the script makes, said before anything that can fail: a
-- driver that gets no closing line from it (the test kit's) then counts
-- the checks that never ran. done() fails when the count differs. A host
-- on which the script has nothing to check names the reason in
-- NO_<SCRIPT> (NO_HOST_FIXES for host_fixes.lua): its checks are then
-- reported as not run, for that reason, and the script ends here.
local script_name = ((arg and arg[0] or ""):match("([^/\\]*)%.lua$") or ""):upper()
function testing.plan(count)
  planned = count
  print("planned " .. count .. " checks")
  local reason = os.getenv("NO_" .. script_name)
  if reason then
    testing.not_run("its checks", reason, count)
    testing.done()
  end
end

-- The counts so far.
function testing.counts() return passed, failed, not_run end

-- Counts reported by another program, added in.
function testing.add_counts(more_passed, more_failed, more_not_run)
  passed, failed = passed + more_passed, failed + more_failed
  not_run = not_run + (more_not_run or 0)
end

-- The counts of the last closing line in a text another program printed:
-- passed, failed, not run; or nil when it has none.
function testing.counts_in(text)
  local p, f, n
  for line in text:gmatch("[^\r\n]+") do
    local a, b, c = line:match("^(%d+) passed, (%d+) failed, (%d+) not run$")
    if a then p, f, n = tonumber(a), tonumber(b), tonumber(c) end
  end
  return p, f, n
end

-- The closing line; the exit code is 0 when everything ran and passed, 1
-- on a failure, and, when something was not run, not_run_code: ctest's
-- skip code unless the caller gives another.
function testing.done(not_run_code)
  testing.remove_scratch()
  local made = passed + failed + not_run
  if planned and made ~= planned then
    testing.check("the checks made are those planned", false, made .. " made, " .. planned .. " planned")
  end
  print(passed .. " passed, " .. failed .. " failed, " .. not_run .. " not run")
  os.exit(failed > 0 and 1 or not_run > 0 and (not_run_code or 77) or 0)
end

-- The whole of a file, or "" if it is missing, with CRLF read as LF.
function testing.read_file(path)
  local file = io.open(path, "rb")
  if not file then return "" end
  local text = file:read("*a")
  file:close()
  return (text:gsub("\r\n", "\n"))
end

-- A path quoted for the shell, and a command run by it: on Windows, cmd /c
-- strips the first and last quote of a line, so the line is quoted once
-- more there.
function testing.quote(path) return '"' .. path .. '"' end
local function shell_line(command)
  return testing.windows and ('"' .. command .. '"') or command
end
function testing.execute(command)
  local status = os.execute(shell_line(command))
  return status == 0 or status == true
end
-- Waits about that many seconds, without starting a program.
local function pause(seconds)
  local start = os.clock()
  repeat until os.clock() - start >= seconds
end

-- Wine, under load, now and then fails a step itself: it never starts a
-- program, or still holds a file of one that has ended. retry(times,
-- attempt, wine_failed) calls attempt(), and again, up to `times` more
-- times, while wine_failed(...), given attempt()'s results, returns the
-- evidence of that: a text, which must come from outside the module under
-- test. Each retry prints "RETRY <test>: <evidence>", and appends it to the
-- file $RETRY_LOG, which `make test` counts. RETRIES=0 turns retries off.
-- Returns attempt()'s last results.
local retries_on = os.getenv("RETRIES") ~= "0"
local test_name = os.getenv("UTIL_WINDOWS_TEST") or (arg and arg[0] or "?"):match("[^/\\]*$")
local unpack = table.unpack or unpack
local function pack(...) return { n = select("#", ...), ... } end
function testing.retry(times, attempt, wine_failed)
  local results
  for tried = 0, times do
    results = pack(attempt())
    local evidence = wine_failed(unpack(results, 1, results.n))
    if not evidence or not retries_on or tried == times then break end
    local line = "RETRY " .. test_name .. ": " .. evidence
    testing.output:write(line, "\n")
    local path = os.getenv("RETRY_LOG")
    -- A Windows program under Wine sees the Linux file system as Z:.
    if path and testing.windows and path:sub(1, 1) == "/" then path = "Z:" .. path end
    local log = path and io.open(path, "a")
    if log then
      log:write(line, "\n")
      log:close()
    end
    pause(0.2)
  end
  return unpack(results, 1, results.n)
end

-- The evidence that a child whose report begins with a line written before
-- it loads the module (console_child.lua's "started") never started: a
-- report without that line.
function testing.never_started(report)
  return not report:match("^started\n") and ("the child never started: its report is \""
    .. report .. "\"")
end

-- What the command writes on standard output, without the last newline.
-- Wine, under load, now and then starts no shell (io.popen gives nil), or
-- cmd starts no program of the line, though it is there, and says it
-- "Can't recognize" it: only then is the command run again.
function testing.output_of(command)
  local text, why = testing.retry(4, function()
    local pipe, why = io.popen(shell_line(command))
    if not pipe then return nil, why end
    local text = pipe:read("*a")
    pipe:close()
    return (text:gsub("\r\n", "\n"):gsub("\n$", ""))
  end, function(text, why)
    if not text then return "the shell never started for " .. command .. ": " .. tostring(why) end
    return testing.windows and text:match("^Can't recognize '[^\n]*") or nil
  end)
  if not text then error("could not run " .. command .. ": " .. tostring(why)) end
  return text
end

-- Under Wine (CONSOLE_PROBE set), a child that needs a console starts
-- through console_probe, which says whether the child got one: Wine, under
-- load, now and then starts a program on a terminal without its console,
-- or starts none. through_probe(command) gives a CHILD script's command
-- ("wine <interpreter> ...") with the probe put before the interpreter, and
-- the file the probe reports into; elsewhere the command as it is.
-- probe_failed(file) gives the evidence that Wine failed, or nil.
local probe_program = os.getenv("CONSOLE_PROBE")
function testing.through_probe(command)
  if not probe_program then return command, nil end
  local probe = os.tmpname()
  return (command:gsub("^(%S+) ", function(wine)
    return wine .. " " .. probe_program .. " Z:" .. probe .. " "
  end, 1)), probe
end
function testing.probe_failed(probe)
  if not probe then return nil end
  local said = testing.read_file(probe)
  os.remove(probe)
  local console, rest = said:match("^([^\n]*)\n?(.*)$")
  if console == "" then return "the console probe never started" end
  if console ~= "console" then return "the console probe found " .. console end
  local status = rest:match("^exit 0x(%x+)")
  if rest:match("^not started") then return "the console probe " .. rest:gsub("\n$", "") end
  if status and tonumber(status, 16) >= 0xC0000000 then
    return "the child ended with Wine's loader status 0x" .. status
  end
  return nil
end

-- A fresh scratch file's name. On Windows os.tmpname() names a file in the
-- root of the drive, so the names are made in a folder of this run's own in
-- %TEMP%, scratch_folder(), made with mkdir, which fails on a name taken (by
-- another run, say), and removed by done(). The folder holds a marker file,
-- which proves it is ours to a later run that finds it left behind
-- (remove_leftovers), and which stays open while this run lives, so that
-- such a run cannot delete it, nor so the folder, under a run still going.
local scratch_prefix = "util-windows-"
local marker_name, marker_text = "util-windows-scratch.txt",
  "A scratch folder of the util.windows tests, removed at the end of their run.\n"
local scratch_folder, scratch_count, marker = nil, 0, nil
function testing.scratch_name()
  if not testing.windows then return os.tmpname() end
  scratch_count = scratch_count + 1
  return testing.scratch_folder() .. "\\" .. scratch_count
end
function testing.scratch_folder()
  if not scratch_folder then
    local temp = os.getenv("TEMP") or error("TEMP is not set")
    for i = 1, 1000 do
      local candidate = temp .. "\\" .. scratch_prefix .. os.time() .. "-" .. i
      if testing.execute("mkdir " .. testing.quote(candidate) .. " 2>nul") then
        scratch_folder = candidate
        break
      end
    end
    if not scratch_folder then error("no folder of this run's own in " .. temp) end
    marker = assert(io.open(scratch_folder .. "\\" .. marker_name, "w"))
    assert(marker:write(marker_text))
    assert(marker:flush())
  end
  return scratch_folder
end
-- Removes a folder and all in it. A program that has just ended may still
-- hold its files for a moment, as Wine ends processes asynchronously: while
-- the folder is still there, the removal is tried again, for up to about
-- five seconds. Whether it is there is asked of io.open, which fails on a
-- folder with errno 13 and on nothing with 2, and so starts no further
-- program.
function testing.remove_folder(folder)
  local function gone()
    local file, _, code = io.open(folder, "rb")
    if file then file:close() end
    return code == 2
  end
  return testing.retry(20, function()
    testing.execute("rmdir /s /q " .. testing.quote(folder) .. " 2>nul")
    return gone()
  end, function(removed) return not removed and ("a file in " .. folder .. " is still held") end)
end

function testing.remove_scratch()
  if marker then marker:close() end
  if scratch_folder then testing.remove_folder(scratch_folder) end
  scratch_folder, marker = nil, nil
end

-- Removes the scratch folders in the folder `temp` that earlier runs left,
-- when stopped before their end (by Ctrl+C, say): only those that hold the
-- marker, with its text, and whose marker no running run holds open.
-- Returns how many it removed.
function testing.remove_leftovers(temp)
  local removed = 0
  local listing = testing.output_of("dir /b /ad " .. testing.quote(temp .. "\\" .. scratch_prefix .. "*")
    .. " 2>nul")
  for name in listing:gmatch("[^\n]+") do
    local folder = temp .. "\\" .. name
    local path = folder .. "\\" .. marker_name
    if name:sub(1, #scratch_prefix) == scratch_prefix and testing.read_file(path) == marker_text
        and os.remove(path) then
      testing.remove_folder(folder)
      removed = removed + 1
    end
  end
  return removed
end

-- The interpreter option that prints get_nameservers' list on one line, and
-- whether a text is such a line (words of digits and dots, or nothing).
testing.list_nameservers =
  [[-e "print(table.concat(assert(require('util.windows').get_nameservers()), ' '))"]]
function testing.is_address_list(text) return (" " .. text):match("^[ %d.]*$") ~= nil end

-- The folder of the running script, to find its helpers, and the command of
-- the interpreter running it.
testing.dir = (arg and arg[0] or ""):match("^(.*)[/\\]") or "."
testing.interpreter = arg and arg[-1] and testing.quote(arg[-1])

return testing
