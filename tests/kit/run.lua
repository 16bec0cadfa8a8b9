-- The test kit's driver, started by run-tests.cmd with the kit's folder,
-- the package folder's name, the package version, the architecture and the
-- commit the kit is built from.
-- What it runs, and how many checks each part makes, is in kit.lua; what
-- that is, and what it writes where, is in the kit's README.txt. Every line
-- goes to standard output, in order; the last one is "N passed, N failed,
-- N not run", whose total is always the plan's, however early the run
-- stops; and the exit code is 0 only when nothing failed and everything ran
-- but what the kit's build says a host has nothing to check with.
-- Its own files by the path it was started with, relative to the kit's
-- folder (run-tests.cmd starts it there): a Lua opens files by ANSI paths,
-- and the kit's folder may hold a name outside the ANSI code page.
package.path = (arg[0]:match("^(.*)[/\\]") or ".") .. "\\?.lua;" .. package.path
local t = require "testing"
local kit_config = require "kit"
-- One stream, in order, each line short enough for an 80-column console,
-- and written at once, so that a report holds all its lines, whatever
-- ends it.
t.output = io.stdout
t.width = 79
io.stdout:setvbuf("no")
local say = t.write_line
local kit, package_folder, version, arch, commit = arg[1] .. "\\", arg[2], arg[3], arg[4], arg[5]
local q = t.quote
-- A text with the kit's folder left out of the paths in it.
local function short(text) return (text:gsub(kit:gsub("%p", "%%%0"), "")) end
-- Whether Lua opens the kit's files by the kit's folder's path as it got
-- it: not where a name in it is outside the ANSI code page (it then holds
-- "?" for each character that the code page lacks). The kit's own tools
-- are then started by their path from the kit's folder, the current one.
local usable = io.open(kit .. "tests\\kit.lua", "rb")
if usable then usable:close() end
local tools = (usable and kit or "") .. "tools\\"
-- Each program that runs on a host runs through kit_run, which ends it
-- when it has not ended after the bound's seconds, and says so, or that it
-- crashed or did not start, in a line that add_report takes as its cause.
local seconds = tonumber(os.getenv("UTIL_WINDOWS_KIT_SECONDS") or "") or kit_config.program_seconds
local function bounded(command)
  return q(tools .. "kit_run.exe") .. " " .. seconds .. " " .. command
end

-- The hosts and the groups of checks this run makes, and its plan.
local hosts, scripts = kit_config.hosts, kit_config.scripts
for _, host in ipairs(hosts) do
  host.name = host.folder
  host.lua = q(kit .. host.folder .. "\\" .. host.exe)
end
-- The driver's own groups, on every host, beside those of each host's
-- plan (the console's and the scripts'), as kit.lua has them from the
-- kit's plan.txt.
local own_plan = kit_config.own_plan
local function host_plan(host)
  local count = 0
  for _, plan in ipairs { own_plan, host.plan } do
    for _, group_count in pairs(plan) do count = count + group_count end
  end
  return count
end
-- Of those, the checks planned not to run: a host's scripts that its
-- build says it has nothing to check with, each with the reason. Only
-- those leave the exit code at 0.
local planned, planned_not_run, not_run_here = 0, 0, {}
for _, host in ipairs(hosts) do
  planned = planned + host_plan(host)
  for _, script in ipairs(scripts) do
    local reason = host.not_run[script]
    if reason then
      planned_not_run = planned_not_run + host.plan[script]
      not_run_here[#not_run_here + 1] = "- " .. host.name .. " " .. script .. " ("
        .. host.plan[script] .. " checks): " .. reason
    end
  end
end
-- The closing line, its total made the plan's: what the run never reached
-- counts as not run.
local function finish()
  local p, f, n = t.counts()
  if p + f + n < planned then t.not_run("what the run never reached", "it stopped early",
    planned - (p + f + n)) end
  local _, failed, not_run = t.counts()
  t.done((failed == 0 and not_run == planned_not_run) and 0 or 1)
end

-- Whether Windows itself is 64-bit: a 32-bit program on 64-bit Windows
-- sees the machine's architecture in PROCESSOR_ARCHITEW6432, a 64-bit one
-- in PROCESSOR_ARCHITECTURE.
local machine = os.getenv("PROCESSOR_ARCHITEW6432") or os.getenv("PROCESSOR_ARCHITECTURE") or "?"
local windows_bits = ({ AMD64 = "64-bit", ARM64 = "64-bit", IA64 = "64-bit", x86 = "32-bit" })[machine]
  or "of unknown width"
say("util.windows " .. version .. " test kit (" .. arch .. ", " .. package_folder .. ")")
say("Built from commit " .. commit)
-- Wine says so in its ntdll.dll, which kit_run asks.
local wine = t.output_of(q(tools .. "kit_run.exe") .. " wine 2>nul")
say("Windows: " .. t.output_of("ver"):gsub("^%s+", "") .. ", " .. windows_bits .. " (" .. machine
  .. ")" .. (wine:match("^Wine %S+$") and (", under " .. wine) or ""))
-- The console the kit runs in, as Windows tells it: none where CONOUT$
-- does not open; Windows Terminal, which names its session in WT_SESSION;
-- or a console window. And whether the report is redirected: a file or a
-- pipe is no screen buffer, as kit_run, which gets the report as its
-- standard output, asks of Windows.
local function console_kind()
  local console = io.open("CONOUT$", "w")
  if not console then return "none" end
  console:close()
  local kind = os.getenv("WT_SESSION") and "Windows Terminal" or "a console window"
  return kind .. (t.execute(q(tools .. "kit_run.exe") .. " console") and ""
    or ", the report redirected to a file or a pipe")
end
say("Console: " .. console_kind())
local programs = #hosts * (#scripts + 4)
say("Time bound: " .. seconds .. " s for each of the " .. programs .. " programs on its hosts, "
  .. math.ceil(seconds * programs / 60) .. " min in all")
t.plan(planned)
if planned_not_run > 0 then
  say(t.planned_not_run_line(planned_not_run))
  for _, line in ipairs(not_run_here) do say(line) end
end
if not usable then
  t.check("the kit runs from its folder", false, "Lua cannot open the kit's files by its path, "
    .. "which it gets as\n" .. kit .. "\nwhere a name holds characters outside this Windows' "
    .. "ANSI code page. Move the kit to a folder whose path is plain ASCII, such as C:\\kits")
  finish()
end

-- Each host's Lua, as its own process gives it: its release, which its
-- interpreter's -v prints first ("Lua 5.4.4  Copyright ...", "LuaJIT
-- 2.1.0-beta3 -- ..."), with _VERSION and its width (LuaJIT's FFI, 5.3's
-- string.pack, or the size_t of 5.1's and 5.2's bytecode header); and
-- whether the module loads in it: "loaded", or the loader's message, on
-- the lines after those.
-- A host of another Lua than the kit's does not load the module, which
-- would call the kit's Lua DLL on that Lua's state, and crash: it is
-- asked only whether it is the kit's Lua. Where the module does not load,
-- or the host does not start, the cause says what the PE headers of their
-- DLLs say that Windows' words do not: a DLL of the other width, or no
-- DLL at all.
local function width_of(path)
  local file = io.open(path, "rb")
  if not file then return nil end
  local head = file:read(64) or ""
  local machine
  if #head == 64 and head:sub(1, 2) == "MZ" then
    local b1, b2, b3, b4 = head:byte(61, 64)
    file:seek("set", b1 + b2 * 256 + b3 * 65536 + b4 * 16777216)
    local pe = file:read(6) or ""
    if #pe == 6 and pe:sub(1, 4) == "PE\0\0" then machine = pe:byte(5) + pe:byte(6) * 256 end
  end
  file:close()
  if not machine then return "no DLL" end
  return ({ [0x14c] = "32-bit", [0x8664] = "64-bit" })[machine]
    or string.format("machine 0x%04X", machine)
end
local function require_cause(bits, message)
  local file = message:match("from file '([^']*)'")
  local width = file and width_of(file)
  local note = width == "no DLL" and (file:match("[^\\]+\\[^\\]+$") .. " is no DLL: ")
    or width and width ~= bits and ("a " .. width .. " DLL in a " .. bits .. " Lua: ") or ""
  return note .. t.cause_first(short(message))
end
for _, host in ipairs(hosts) do
  local probe, stopped = t.stopped_in(t.output_of(bounded(host.lua .. [[ -v -e "local bits = jit and ]]
    .. [[(require('ffi').abi('64bit') and 64 or 32) or string.pack and #string.pack('T', 0) * 8 or ]]
    .. [[string.dump(function() end):byte(9) * 8 io.write(_VERSION, '|', bits, '-bit\n') ]]
    .. [[io.stdout:flush() if _VERSION == ']] .. kit_config.lua_version .. [[' then ]]
    .. [[local ok, e = pcall(require, 'util.windows') io.write(ok and 'loaded' or tostring(e)) end"]]
    .. " 2>&1")))
  local release, lua_version, bits, loaded = probe:match("^(%S+ %S+)[^\n]*\n([^|\n]*)|([^\n]*)\n?(.*)$")
  if stopped then
    -- One that did not start may have a Lua DLL of the other width.
    local exe_width = width_of(kit .. host.folder .. "\\" .. host.exe)
    local dll_width = width_of(kit .. host.folder .. "\\" .. host.dll)
    host.loaded = (exe_width and dll_width and dll_width ~= exe_width and (host.dll .. " is "
      .. (dll_width == "no DLL" and dll_width or ("a " .. dll_width .. " DLL")) .. " beside a "
      .. exe_width .. " " .. host.exe .. ": ") or "") .. stopped
  elseif lua_version and lua_version ~= kit_config.lua_version then
    host.loaded = "not tried: the host is " .. lua_version .. ", and the module needs "
      .. kit_config.lua_version .. " (" .. host.dll .. ")"
  elseif loaded and loaded ~= "loaded" then
    host.loaded = require_cause(bits, loaded)
  else
    host.loaded = loaded or t.cause_first(short(probe))
  end
  host.lua_version = release and (release .. (release:match("^LuaJIT") and (", " .. lua_version) or "")
    .. ", " .. bits) or "did not answer"
  say(host.name .. ": " .. host.lua_version)
end

-- Every scratch file lives in a folder of this run's own in %TEMP%
-- (testing.lua), which the child scripts take as their %TEMP%; without a
-- %TEMP% the kit can write to, nothing is run.
local temp = os.getenv("TEMP")
local probe = temp and temp ~= "" and io.open(temp .. "\\util-windows-kit.probe", "w")
if not probe then
  t.check("%TEMP% is a folder the kit can write to", false,
    temp and (temp .. " is not one") or "TEMP is not set")
  finish()
end
probe:close()
os.remove(temp .. "\\util-windows-kit.probe")
-- What earlier runs that were stopped before their end left in %TEMP%.
local leftovers = t.remove_leftovers(temp)
if leftovers > 0 then
  say("removed " .. leftovers .. " scratch folder(s) that earlier runs left in " .. temp)
end
local run_folder = t.scratch_folder()
local in_run_folder = 'set "TEMP=' .. run_folder .. '" && set "TMP=' .. run_folder .. '" && '

-- A group of checks, and a line with its counts: the report's group lines
-- add up to its closing line.
local function group(name, run)
  local p, f, n = t.counts()
  run()
  local p2, f2, n2 = t.counts()
  say(name .. ": " .. t.closing_line(p2 - p, f2 - f, n2 - n))
end

-- Why a program's text has no closing line: its error, the first line of
-- its own that is no line of the report and the lines that go on from it
-- (Lua's list of the places a require searched) up to the traceback, its
-- cause first (testing.cause_first), with the kit's folder left out of
-- the paths in it, and the interpreter's name, which Lua puts first, and
-- the front of a script's path that Lua cut to "..." left out too; or
-- that it printed nothing.
local function stop_cause(text)
  local _, stopped = t.stopped_in(text)
  if stopped then return stopped end
  local lines
  for each in text:gmatch("[^\n]+") do
    if each:match("^stack traceback:") then break end
    if lines and each:match("^%s") then
      lines[#lines + 1] = each
    elseif lines then
      break
    elseif not (t.plan_in(each) or each:match("^FAIL") or each:match("^NOT RUN")
        or each:match("^%s")) then
      local line = each:gsub("^.-%.exe: ", "")
      lines = { (line:gsub("^%.%.%.[^%s]-\\(tests\\[^\\%s]+%.lua:)", "%1")) }
    end
  end
  return lines and t.cause_first(short(table.concat(lines, "\n"))) or "it printed nothing"
end

-- Adds the counts of a test program's or script's closing line, and shows
-- its failures and what it did not run. One that gives no closing line
-- (it stopped on an error), or counts other than the kit planned for it,
-- fails once, with the cause on its line, and the rest of its planned
-- checks count as not run, so that the total stays that of a whole run.
local function add_report(name, text, count)
  -- A script that Wine failed ends the whole run as Wine's fault, under
  -- Wine (testing.wine_failed).
  local wine_fault = t.wine_fault_in(text)
  t.wine_failed(wine_fault and (name .. ": " .. wine_fault))
  -- Its FAIL and NOT RUN lines, each with the host and group it is of.
  for line in text:gmatch("[^\n]+") do
    local kind, rest = line:match("^(FAIL) (.*)$")
    if not kind then kind, rest = line:match("^(NOT RUN) (.*)$") end
    if kind then say(kind .. " " .. name .. ": " .. short(rest)) end
  end
  -- The closing line: standard error's lines may come after it.
  local p, f, n = t.counts_in(text)
  if p and p + f + n == count then
    t.add_counts(p, f, n)
    return
  end
  if p then
    t.check(name .. " makes the " .. count .. " checks the kit planned", false,
      t.closing_line(p, f, n))
  else
    t.check(name .. " stopped before its counts", false, stop_cause(text))
  end
  t.add_counts(0, 0, count - 1)
end

-- An address list's words, sorted: a set, to compare.
local function as_set(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  table.sort(list)
  return table.concat(list, " ")
end

-- What each host runs once its module loads: the console on screen buffers,
-- the scripts, and the servers against GetAdaptersAddresses. When the module
-- does not load, each of them counts as one check not run.
for _, host in ipairs(hosts) do
  say("== " .. host.name .. " (" .. host.lua_version .. ")")
  local loaded = host.loaded
  group(host.name .. " require", function()
    t.check(host.name .. " require \"util.windows\"", loaded == "loaded", loaded)
  end)
  if loaded ~= "loaded" then
    group(host.name .. " the other checks", function()
      t.not_run(host.name .. "'s other checks", "the module does not load",
        host_plan(host) - own_plan.require)
    end)
  else
    local name = host.name .. " console"
    group(name, function()
      local report = t.scratch_name()
      local stopped = t.output_of(bounded(q(kit .. host.folder .. "\\windows_tests.exe")
        .. " console " .. q(report)))
      add_report(name, t.read_file(report) .. "\n" .. stopped, host.plan.console)
      os.remove(report)
    end)

    for _, script in ipairs(scripts) do
      name = host.name .. " " .. script
      local count, reason = host.plan[script], host.not_run[script]
      group(name, function()
        if reason then
          t.not_run(name, reason, count)
        else
          add_report(name, t.output_of(in_run_folder .. bounded(host.lua .. " "
            .. q(kit .. "tests\\" .. script .. ".lua") .. " 2>&1")), count)
        end
      end)
    end

    -- The same servers as GetAdaptersAddresses lists, as sets of addresses.
    local system = t.output_of(bounded(host.lua .. " " .. t.list_nameservers .. " 2>&1"))
    local adapters = t.output_of(bounded(q(tools .. "dns_adapters.exe")))
    local listed = not t.is_address_list(system) and "no list" or system == "" and "none" or system
    group(host.name .. " DNS servers (" .. listed .. ")", function()
      name = host.name .. " get_nameservers and GetAdaptersAddresses agree"
      if t.is_address_list(system) and t.is_address_list(adapters) then
        t.check(name, as_set(system) == as_set(adapters),
          "get_nameservers: {" .. system .. "}, GetAdaptersAddresses: {" .. adapters .. "}")
      else
        t.check(name, false, "get_nameservers: \"" .. system .. "\", GetAdaptersAddresses: \""
          .. adapters .. "\"")
      end
    end)
  end
end

finish()
