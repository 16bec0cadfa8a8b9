-- The test kit's driver, started by run-tests.cmd with the kit's folder,
-- the package folder's name, the package version and the architecture.
-- What it runs, and what it writes where, is in the kit's README.txt.
-- Every line goes to standard output, in order; the last one is
-- "N passed, N failed, N not run", and the exit code is 0 only when
-- nothing failed and everything ran.
local t = require "testing"
t.output = io.stdout
local kit, package_folder, version, arch = arg[1] .. "\\", arg[2], arg[3], arg[4]
local not_run = 0

-- cmd /c takes a command line whose first and last quotes it strips, so
-- the whole line is quoted once more.
local function q(path) return '"' .. path .. '"' end
local function execute(command) return os.execute('"' .. command .. '"') end
local function output_of(command)
  local pipe = io.popen('"' .. command .. '"')
  local text = pipe:read("*a")
  pipe:close()
  return (text:gsub("\r\n", "\n"):gsub("\n$", ""))
end

local function skip(name, count, reason)
  not_run = not_run + count
  print("NOT RUN " .. name .. ": " .. reason)
end

local run_folder
local function finish()
  if run_folder then execute("rmdir /s /q " .. q(run_folder)) end
  local passed, failed = t.counts()
  print(passed .. " passed, " .. failed .. " failed, " .. not_run .. " not run")
  os.exit((failed == 0 and not_run == 0) and 0 or 1)
end

local function read_file(path) return (t.read_file(path):gsub("\r\n", "\n")) end
local function copy_file(from, to)
  local source = assert(io.open(from, "rb"))
  local data = source:read("*a")
  source:close()
  local target = assert(io.open(to, "wb"))
  target:write(data)
  target:close()
end

local hosts = {
  { name = "lua", folder = kit .. "lua\\", exe = "lua.exe" },
  { name = "luajit", folder = kit .. "luajit\\", exe = "luajit.exe" },
}
local function lua_of(host) return q(host.folder .. host.exe) end

print("util.windows " .. version .. " test kit (" .. arch .. ")")
print("Windows: " .. output_of("ver"):gsub("^%s+", ""))
for _, host in ipairs(hosts) do
  host.lua_version = output_of(lua_of(host)
    .. [[ -e "io.write(_VERSION, jit and ', ' .. jit.version or '')" 2>&1]])
  print(host.name .. ": " .. host.lua_version)
end

-- Every scratch file lives in %TEMP%; without a %TEMP% the kit can write
-- to, nothing is run.
local temp = os.getenv("TEMP")
local probe = temp and temp ~= "" and io.open(temp .. "\\util-windows-kit.probe", "w")
if not probe then
  t.check("%TEMP% is a folder the kit can write to", false,
    temp and (temp .. " is not one") or "TEMP is not set")
  finish()
end
probe:close()
os.remove(temp .. "\\util-windows-kit.probe")

-- One folder of this run's own in %TEMP%, for every scratch file, removed
-- at the end: mkdir fails on a name taken, by another run, say.
for i = 1, 100 do
  local candidate = temp .. "\\util-windows-kit-" .. os.time() .. "-" .. i
  if execute("mkdir " .. q(candidate) .. " 2>nul") == 0 then
    run_folder = candidate
    break
  end
end
if not run_folder then
  t.check("a folder of the kit's own in %TEMP%", false, temp)
  finish()
end
local scratch_count = 0
local function scratch_name(what)
  scratch_count = scratch_count + 1
  return run_folder .. "\\" .. scratch_count .. "-" .. what
end

-- Adds the counts of a test program's or script's closing line, and shows
-- its failures and what it did not run.
local function add_report(name, text)
  for line in text:gmatch("[^\n]+") do
    if line:match("^FAIL") or line:match("^NOT RUN") or line:match("^no console") then
      print(line)
    end
  end
  local p, f, n = text:match("(%d+) passed, (%d+) failed, (%d+) not run%s*$")
  if not p then p, f = text:match("(%d+) passed, (%d+) failed%s*$") end
  if not p then
    t.check(name .. " reported its result", false, text)
    return
  end
  t.add_counts(tonumber(p), tonumber(f))
  not_run = not_run + tonumber(n or 0)
  print(name .. ": " .. p .. " passed, " .. f .. " failed" .. (n and (", " .. n .. " not run") or ""))
end

local list_servers = [[-e "print(table.concat(assert(require('util.windows').get_nameservers()), ' '))"]]
local redirected = "nil|GetConsoleScreenBufferInfo: 6|nil|SetConsoleTextAttribute: 6\n"
-- What a host runs once its module loads, with the number of checks each
-- step counts when it cannot run.
local steps = { console = 1, scripts = 4, redirection = 4, dns = 1, plant = 1, adapters = 1 }
local steps_total = 0
for _, count in pairs(steps) do steps_total = steps_total + count end

-- An address list's words, sorted: a set, to compare.
local function as_set(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  table.sort(list)
  return table.concat(list, " ")
end
local function is_address_list(text) return (" " .. text):match("^[ %d.]*$") ~= nil end

for _, host in ipairs(hosts) do
  local lua = lua_of(host)
  print("== " .. host.name .. " (" .. host.lua_version .. ")")

  local loaded = output_of(lua .. [[ -e "local ok, e = pcall(require, 'util.windows') ]]
    .. [[io.write(ok and 'loaded' or tostring(e))" 2>&1]])
  t.check(host.name .. " require \"util.windows\"", loaded == "loaded", loaded)
  if loaded ~= "loaded" then
    skip(host.name .. "'s other checks", steps_total, "the module does not load")
  else
    -- The console: on screen buffers of this console.
    local report = scratch_name("console.txt")
    execute(q(host.folder .. "windows_tests.exe") .. " console " .. q(report))
    add_report(host.name .. " console", read_file(report))
    os.remove(report)

    for _, script in ipairs { "entry", "errors", "mime", "host_fixes" } do
      add_report(host.name .. " " .. script,
        output_of(lua .. " " .. q(kit .. "tests\\" .. script .. ".lua") .. " 2>&1"))
    end

    -- Standard output redirected: both functions fail with code 6, and
    -- nothing reaches the output.
    local child = lua .. " " .. q(kit .. "tests\\console_child.lua") .. " "
    local out = scratch_name("out.txt")
    execute(child .. q(report) .. " > " .. q(out))
    t.check(host.name .. " redirected to a file", read_file(report) == redirected, read_file(report))
    t.check(host.name .. " the file stays empty", read_file(out) == "", read_file(out))
    os.remove(report)
    os.remove(out)
    local piped = output_of(child .. q(report))
    t.check(host.name .. " redirected to a pipe", read_file(report) == redirected, read_file(report))
    t.check(host.name .. " the pipe stays empty", piped == "", piped)
    os.remove(report)

    -- A dnsapi.dll planted beside the host: the control program takes it,
    -- and then the module must keep to the system's DNS client.
    local system = output_of(lua .. " " .. list_servers .. " 2>&1")
    t.check(host.name .. " get_nameservers gives a list", is_address_list(system), system)
    local folder = scratch_name("planted")
    execute("mkdir " .. q(folder))
    for _, file in ipairs { host.folder .. host.exe, host.folder .. "lua51.dll",
                            kit .. "tools\\dns_control.exe", kit .. "planted\\dnsapi.dll" } do
      copy_file(file, folder .. "\\" .. file:match("[^\\]+$"))
    end
    local control = output_of(q(folder .. "\\dns_control.exe"))
    local module = output_of(q(folder .. "\\" .. host.exe) .. " " .. list_servers .. " 2>&1")
    execute("rmdir /s /q " .. q(folder))
    if control ~= "6.6.6.6" then
      skip(host.name .. " the module keeps to the system's DNS client", steps.plant,
        "the planted DLL did not reach the control program, which got \"" .. control
          .. "\", so the plant proves nothing here (under Wine, set WINEDLLOVERRIDES=dnsapi=n,b)")
    else
      t.check(host.name .. " the module keeps to the system's DNS client",
        module == system and module ~= "6.6.6.6",
        "planted beside the host: \"" .. module .. "\", the system's: \"" .. system .. "\"")
    end

    -- The same servers as GetAdaptersAddresses lists, as sets of addresses.
    local adapters = output_of(q(kit .. "tools\\dns_adapters.exe"))
    if is_address_list(system) and is_address_list(adapters) then
      t.check(host.name .. " get_nameservers and GetAdaptersAddresses agree",
        as_set(system) == as_set(adapters),
        "get_nameservers: {" .. system .. "}, GetAdaptersAddresses: {" .. adapters .. "}")
    else
      t.check(host.name .. " get_nameservers and GetAdaptersAddresses agree", false,
        "get_nameservers: \"" .. system .. "\", GetAdaptersAddresses: \"" .. adapters .. "\"")
    end
    print(host.name .. " DNS servers: " .. (system == "" and "none" or system))
  end
end

finish()
