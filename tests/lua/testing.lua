-- A few checks and a closing count, shared by the integration scripts and
-- the test kit's driver.
local testing = {}
local passed, failed, not_run = 0, 0, 0
local planned
-- Where failures are written: standard error, unless a driver that wants
-- one stream in order says otherwise; and the width of its lines, if it
-- wants them folded (the test kit's report, for an 80-column console).
testing.output = io.stderr
testing.width = nil
testing.windows = package.config:sub(1, 1) == "\\"
-- Whether the Windows side is Wine: the one place that decides it. Wine
-- hands its programs the Linux environment, WINEPREFIX included, and every
-- Windows test here runs in a prefix of its own, named there.
testing.wine = os.getenv("WINEPREFIX") ~= nil
-- A Linux path as a Windows program under Wine sees it, on its Z: drive.
function testing.wine_path(path) return "Z:" .. path end
-- windows.version as the tests expect it, from their one value of it.
testing.module_version = os.getenv("MODULE_VERSION") or "(MODULE_VERSION is not set)"

local function show(value)
  if type(value) == "string" then return string.format("%q", value) end
  return tostring(value)
end

-- A line of the report, folded at testing.width, if set: at spaces, each
-- further line indented by four spaces, as is each line after a newline in
-- it, and each behind PREFIX, if given (whose width the fold counts). A
-- word longer than a line (a path) is never cut: it stands whole on a line
-- of its own. A TAB is written as four spaces.
function testing.write_line(text, prefix)
  prefix = prefix or ""
  local width, first = testing.width and testing.width - #prefix, true
  for each in (text:gsub("\t", "    ") .. "\n"):gmatch("([^\n]*)\n") do
    local line = first and each or "    " .. each
    first = false
    while width and #line > width do
      local cut = line:sub(1, width + 1):match("^.*() ")
      if not cut or cut <= 5 then cut = line:find(" ", width + 1, true) end
      if not cut then break end
      testing.output:write(prefix, line:sub(1, cut - 1), "\n")
      line = "    " .. line:sub(cut):gsub("^ +", "")
    end
    testing.output:write(prefix, line, "\n")
  end
end

-- Lua's message of a require that failed, its cause first: "error loading
-- module 'M' from file 'P': CAUSE" as "CAUSE (loading M from P)", and
-- "module 'M' not found:" and the places searched as "module 'M' not
-- found, searched:" with each place on a line of its own. What stands
-- before the message (a script's "file:line:") follows the cause, in
-- brackets. Any other message is kept as it is.
function testing.cause_first(message)
  local where, module, file, cause =
    message:match("^(.-)error loading module '([^']*)' from file '([^']*)':%s*(.-)%s*$")
  if module then
    where = where:gsub(":?%s*$", "")
    return cause .. " (" .. where .. (where ~= "" and ", " or "") .. "loading " .. module
      .. " from " .. file .. ")"
  end
  local places
  where, module, places = message:match("^(.-)module '([^']*)' not found:%s*(.-)%s*$")
  if module then
    where = where:gsub(":?%s*$", "")
    return "module '" .. module .. "' not found" .. (where ~= "" and (" (" .. where .. ")") or "")
      .. ", searched:\n" .. places:gsub("\n%s*", "\n")
  end
  return message
end

function testing.check(name, ok, detail)
  if ok then
    passed = passed + 1
  else
    failed = failed + 1
    testing.write_line("FAIL " .. name .. (detail and (": " .. detail) or ""))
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
  testing.write_line("NOT RUN " .. name .. ": " .. reason)
end

-- ctest's skip code, as tests/CMakeLists.txt's skip_code.
local skip_code = 77

-- The whole script cannot run here: ctest shows it as skipped.
function testing.skip(reason)
  print("skipped: " .. reason)
  os.exit(skip_code)
end

-- The report's two counting lines, written and read here alone (the test
-- kit's driver and verdict.lua use these too): the plan, "planned N
-- checks", and the closing line, "N passed, N failed, N not run", which a
-- group line of the kit's report ends with too.
function testing.plan_line(count) return "planned " .. count .. " checks" end
function testing.closing_line(p, f, n)
  return p .. " passed, " .. f .. " failed, " .. n .. " not run"
end
-- The number that the first line of a text to match the pattern gives, or
-- nil.
local function first_count(text, pattern)
  for line in text:gmatch("[^\r\n]+") do
    local count = line:match(pattern)
    if count then return tonumber(count) end
  end
  return nil
end
-- The count of the first plan line in a text, or nil.
function testing.plan_in(text) return first_count(text, "^planned (%d+) checks$") end
-- The test kit's line after its plan, of the checks that its plan leaves
-- out on this machine, and the count in a report's such line (0 without).
function testing.planned_not_run_line(count)
  return count .. " of them not to run here, by the kit's plan:"
end
function testing.planned_not_run_in(text)
  return first_count(text, "^(%d+) of them not to run here, by the kit's plan:$") or 0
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

-- How many checks the script makes, said before anything that can fail: a
-- driver that gets no closing line from it (the test kit's) then counts
-- the checks that never ran. done() fails when the count differs. A host
-- on which the script has nothing to check names the reason in
-- NO_<SCRIPT> (NO_HOST_FIXES for host_fixes.lua): its checks are then
-- reported as not run, for that reason, and the script ends here.
local script_name = ((arg and arg[0] or ""):match("([^/\\]*)%.lua$") or ""):upper()
function testing.plan(count)
  planned = count
  print(testing.plan_line(count))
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

-- The closing line; the exit code is 0 when everything ran and passed, 1
-- on a failure, and, when something was not run, not_run_code: ctest's
-- skip code unless the caller gives another.
function testing.done(not_run_code)
  testing.remove_scratch()
  local made = passed + failed + not_run
  if planned and made ~= planned then
    testing.check("the checks made are those planned", false, made .. " made, " .. planned .. " planned")
  end
  print(testing.closing_line(passed, failed, not_run))
  os.exit(failed > 0 and 1 or not_run > 0 and (not_run_code or skip_code) or 0)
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

-- Wine, under load, now and then fails a step itself: it starts no
-- program, starts one without its console, or still holds a file of one
-- that has ended. wine_failed(evidence), given the evidence of that (a
-- text, which must come from outside the module under test) or nil, is
-- this side of the one seam for such faults. Behind tests/wine/wine_run.sh,
-- which every Windows test passes through and which names the code it
-- reserves for them in WINE_FAULT_CODE, it says so in one line, "WINE FAULT
-- <evidence>", and ends the test with that code; wine_run.sh then decides
-- whether to run the test again. Elsewhere it does nothing: what then
-- follows fails as any fault does.
local wine_fault_code = tonumber(os.getenv("WINE_FAULT_CODE"))
function testing.wine_failed(evidence)
  if not evidence or not wine_fault_code then return end
  io.stdout:write("WINE FAULT ", evidence, "\n")
  io.stdout:flush()
  testing.remove_scratch()
  os.exit(wine_fault_code)
end
-- The evidence in a report of a test it ran (the test kit's scripts), or
-- nil: its WINE FAULT line.
function testing.wine_fault_in(text)
  return ("\n" .. text):match("\nWINE FAULT ([^\n]*)")
end

-- The test kit's runner of its hosts' programs (kit/kit_run.cpp) ends one
-- that crashed, had not ended within its bound, or did not start, with a
-- line "kit_run: <cause>". stopped_in(text): the text without that line,
-- and the cause, or nil.
function testing.stopped_in(text)
  local cause = ("\n" .. text):match("\nkit_run: ([^\n]*)")
  if not cause then return text end
  return (("\n" .. text):gsub("\nkit_run: [^\n]*", ""):gsub("^\n", "")), cause
end

-- The evidence that a child whose report begins with a line written before
-- it loads the module (console_child.lua's "started") never started: a
-- report without that line.
function testing.never_started(report)
  return not report:match("^started\n") and ("the child never started: its report is \""
    .. report .. "\"")
end

-- The evidence, or nil, that Wine's cmd started no program of a line in a
-- text it printed, though the program is there: its "Can't recognize"
-- line. The kit's check asks this of the kit's whole run (kit/check.sh).
function testing.cmd_started_nothing(text)
  return ("\n" .. text):match("\n(Can't recognize '[^\n]*)")
end

-- What the command writes on standard output, without the last newline.
-- Wine, under load, now and then starts no shell (io.popen gives nil), or
-- cmd starts no program of the line (cmd_started_nothing): that is Wine's
-- fault.
function testing.output_of(command)
  local pipe, why = io.popen(shell_line(command))
  if not pipe then
    testing.wine_failed("the shell never started for " .. command .. ": " .. tostring(why))
    error("could not run " .. command .. ": " .. tostring(why))
  end
  local text = pipe:read("*a")
  pipe:close()
  text = text:gsub("\r\n", "\n"):gsub("\n$", "")
  testing.wine_failed(testing.windows and testing.cmd_started_nothing(text) or nil)
  return text
end

-- child(command, run): run(command), for a CHILD script's command of the
-- interpreter under test ("wine <interpreter> ..."), and its results. Under
-- Wine (CONSOLE_PROBE set) the command starts the child through
-- console_probe, put before the interpreter, which says whether the child
-- got a console: Wine, under load, now and then starts a program on a
-- terminal without its console, or starts none, and what the probe says of
-- that ends the test as Wine's fault. Elsewhere run gets the command as it
-- is.
local probe_program = os.getenv("CONSOLE_PROBE")
local function probe_failed(probe)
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
local unpack = table.unpack or unpack
local function pack(...) return { n = select("#", ...), ... } end
function testing.child(command, run)
  if not probe_program then return run(command) end
  local probe = os.tmpname()
  local results = pack(run((command:gsub("^(%S+) ", function(wine)
    return wine .. " " .. probe_program .. " " .. testing.wine_path(probe) .. " "
  end, 1))))
  testing.wine_failed(probe_failed(probe))
  return unpack(results, 1, results.n)
end

-- A fresh scratch file's name. On Windows os.tmpname() names a file in the
-- root of the drive, so the names are made in a folder of this run's own in
-- %TEMP%, scratch_folder(), made with mkdir, which fails on a name taken (by
-- another run, say), and removed by done(). The folder holds a marker file,
-- which proves it is ours to a later run that finds it left behind
-- (remove_leftovers), and which stays open while this run lives, so that
-- such a run cannot delete it, nor so the folder, under a run still going.
-- The names and the marker's text are public for the kit's check, which
-- plants a stopped run's folder (kit/check.sh).
testing.scratch_prefix = "util-windows-"
testing.marker_name = "util-windows-scratch.txt"
testing.marker_text = "A scratch folder of the util.windows tests, removed at the end of their run.\n"
local scratch_prefix, marker_name, marker_text =
  testing.scratch_prefix, testing.marker_name, testing.marker_text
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
-- Removes a folder and all in it. Whether it is gone is asked of io.open,
-- which fails on a folder with errno 13 and on nothing with 2, and so
-- starts no further program. A program that has just ended may still hold
-- its files for a moment, as Wine ends processes asynchronously: a folder
-- still there is Wine's fault.
function testing.remove_folder(folder)
  testing.execute("rmdir /s /q " .. testing.quote(folder) .. " 2>nul")
  local file, _, code = io.open(folder, "rb")
  if file then file:close() end
  if code ~= 2 then testing.wine_failed("a file in " .. folder .. " is still held") end
  return code == 2
end

function testing.remove_scratch()
  local folder = scratch_folder
  if marker then marker:close() end
  scratch_folder, marker = nil, nil
  if folder then testing.remove_folder(folder) end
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
