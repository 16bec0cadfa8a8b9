-- The test kit's driver, started by run-tests.cmd with the kit's folder,
-- the package folder's name, the package version, the architecture and the
-- commit the kit is built from; then, if run-tests.cmd was given them, a
-- host's folder and a script: that host alone loads the module and runs
-- that script alone.
-- What it runs is in kit.lua; what that is, and what it writes where, is
-- in the kit's README.txt. Every line goes to standard output, in order;
-- the last one is "N passed, N failed, N not run", and the exit code is 0
-- only when nothing failed and everything ran.
local t = require "testing"
local kit_config = require "kit"
t.output = io.stdout
local kit, package_folder, version, arch, commit = arg[1] .. "\\", arg[2], arg[3], arg[4], arg[5]
local only_host, only_script = arg[6], arg[7]
local q = t.quote

-- The closing line; a check not run fails the kit.
local function finish() t.done(1) end

local hosts, scripts = {}, kit_config.scripts
for _, host in ipairs(kit_config.hosts) do
  host.name = host.folder
  host.lua = q(kit .. host.folder .. "\\" .. host.exe)
  if not only_host or host.folder == only_host then hosts[#hosts + 1] = host end
end
if only_script then scripts = { only_script } end
if #hosts == 0 then
  t.check("the kit has the host " .. tostring(only_host), false)
  finish()
end

-- Whether Windows itself is 64-bit: a 32-bit program on 64-bit Windows
-- sees the machine's architecture in PROCESSOR_ARCHITEW6432, a 64-bit one
-- in PROCESSOR_ARCHITECTURE.
local machine = os.getenv("PROCESSOR_ARCHITEW6432") or os.getenv("PROCESSOR_ARCHITECTURE") or "?"
local windows_bits = ({ AMD64 = "64-bit", ARM64 = "64-bit", IA64 = "64-bit", x86 = "32-bit" })[machine]
  or "of unknown width"
print("util.windows " .. version .. " test kit (" .. arch .. ", " .. package_folder .. ")")
print("Built from commit " .. commit)
print("Windows: " .. t.output_of("ver"):gsub("^%s+", "") .. ", " .. windows_bits .. " (" .. machine
  .. ")")
-- Each host's Lua, and whether the module loads in it: "loaded", or the
-- loader's message, on the lines after the first.
for _, host in ipairs(hosts) do
  local probe = t.output_of(host.lua .. [[ -e "io.write(_VERSION, jit and ', ' .. jit.version ]]
    .. [[or '', '\n') local ok, e = pcall(require, 'util.windows') ]]
    .. [[io.write(ok and 'loaded' or tostring(e))" 2>&1]])
  host.lua_version, host.loaded = probe:match("^([^\n]*)\n?(.*)$")
  print(host.name .. ": " .. host.lua_version)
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
  print("removed " .. leftovers .. " scratch folder(s) that earlier runs left in " .. temp)
end
local run_folder = t.scratch_folder()
local in_run_folder = 'set "TEMP=' .. run_folder .. '" && set "TMP=' .. run_folder .. '" && '

-- A group of checks, and a line with its counts: the report's group lines
-- add up to its closing line.
local function group(name, run)
  local p, f, n = t.counts()
  run()
  local p2, f2, n2 = t.counts()
  print(name .. ": " .. (p2 - p) .. " passed, " .. (f2 - f) .. " failed, " .. (n2 - n) .. " not run")
end

-- Adds the counts of a test program's or script's closing line, and shows
-- its failures and what it did not run. One that gives no closing line
-- (it stopped on an error) fails once, and the rest of the checks it
-- planned count as not run, so that the total stays that of a whole run.
local function add_report(name, text)
  for line in text:gmatch("[^\n]+") do
    if line:match("^FAIL") or line:match("^NOT RUN") then
      print(line)
    end
  end
  -- The closing line: standard error's lines may come after it.
  local p, f, n = t.counts_in(text)
  if p then
    t.add_counts(p, f, n)
    return
  end
  t.check(name .. " ends with its counts", false, text)
  local planned = tonumber(("\n" .. text):match("\nplanned (%d+) checks") or 1)
  t.add_counts(0, 0, math.max(planned - 1, 0))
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
  print("== " .. host.name .. " (" .. host.lua_version .. ")")
  local loaded = host.loaded
  group(host.name .. " require", function()
    t.check(host.name .. " require \"util.windows\"", loaded == "loaded", loaded)
  end)
  if loaded ~= "loaded" then
    group(host.name .. " the other checks", function()
      t.not_run(host.name .. "'s other checks", "the module does not load",
        (only_script and 0 or 2) + #scripts)
    end)
  else
    local name = host.name .. " console"
    if not only_script then
      group(name, function()
        local report = t.scratch_name()
        t.execute(q(kit .. host.folder .. "\\windows_tests.exe") .. " console " .. q(report))
        add_report(name, t.read_file(report))
        os.remove(report)
      end)
    end

    for _, script in ipairs(scripts) do
      name = host.name .. " " .. script
      group(name, function()
        add_report(name, t.output_of(in_run_folder .. host.lua .. " "
          .. q(kit .. "tests\\" .. script .. ".lua") .. " 2>&1"))
      end)
    end

    -- The same servers as GetAdaptersAddresses lists, as sets of addresses.
    if not only_script then
      local system = t.output_of(host.lua .. " " .. t.list_nameservers .. " 2>&1")
      local adapters = t.output_of(q(kit .. "tools\\dns_adapters.exe"))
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
end

finish()
