-- The test kit's driver, started by run-tests.cmd with the kit's folder
-- and the package folder's name. For each host,
-- Lua 5.1's lua.exe and LuaJIT's luajit.exe, each with its own lua51.dll,
-- it runs the shipped module as a Windows machine runs it:
-- - windows_tests.exe on screen buffers it arranges in this console;
-- - the entry, error and mime.core scripts, and the hosts' own security
--   fixes;
-- - standard output redirected to a file and to a pipe;
-- - a dnsapi.dll planted beside the host, which a program that imports
--   DNSAPI must get and the module must not;
-- - get_nameservers against GetAdaptersAddresses.
-- Ends with one line "N passed, N failed", and exits with 0 only when
-- nothing failed. Writes only below %TEMP%.
local kit = arg[1] .. "\\"
local temp = assert(os.getenv("TEMP"), "TEMP is not set")
local passed, failed = 0, 0

local function check(name, ok, detail)
  if ok then
    passed = passed + 1
  else
    failed = failed + 1
    print("FAIL " .. name .. (detail and (": " .. detail) or ""))
  end
end

-- cmd /c takes a command line whose first and last quotes it strips, so
-- the whole line is quoted once more.
local function q(path) return '"' .. path .. '"' end
local function execute(command) return os.execute('"' .. command .. '"') end
local function output_of(command)
  local pipe = io.popen('"' .. command .. '"')
  local text = pipe:read("*a")
  pipe:close()
  return (text:gsub("\r\n", "\n"))
end

local function read_file(path)
  local file = io.open(path, "rb")
  if not file then return nil end
  local text = file:read("*a")
  file:close()
  return (text:gsub("\r\n", "\n"))
end

local function copy_file(from, to)
  local source = assert(io.open(from, "rb"))
  local data = source:read("*a")
  source:close()
  local target = assert(io.open(to, "wb"))
  target:write(data)
  target:close()
end

local scratch_count = 0
local function scratch_name(what)
  scratch_count = scratch_count + 1
  return temp .. "\\util-windows-kit-" .. os.time() .. "-" .. scratch_count .. "-" .. what
end

-- Adds the counts of a test program's closing line, and shows its failures.
local function add_report(name, text)
  text = text or ""
  for line in text:gmatch("[^\n]+") do
    if line:match("^FAIL") then print(line) end
  end
  local p, f = text:match("(%d+) passed, (%d+) failed%s*$")
  if not p then
    check(name .. " reported its result", false, text)
    return
  end
  passed, failed = passed + tonumber(p), failed + tonumber(f)
  print(name .. ": " .. p .. " passed, " .. f .. " failed")
end

-- The words of a text, sorted: a set, to compare.
local function as_set(text)
  local list = {}
  for word in text:gmatch("%S+") do list[#list + 1] = word end
  table.sort(list)
  return table.concat(list, " ")
end

local list_servers = [[-e "print(table.concat(assert(require('util.windows').get_nameservers()), ' '))"]]
local redirected = "nil|GetConsoleScreenBufferInfo: 6|nil|SetConsoleTextAttribute: 6\n"

for _, host in ipairs {
  { name = "lua", folder = kit .. "lua\\", exe = "lua.exe" },
  { name = "luajit", folder = kit .. "luajit\\", exe = "luajit.exe" },
} do
  local lua = q(host.folder .. host.exe)
  print("== " .. host.name)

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
  check(host.name .. " redirected to a file", read_file(report) == redirected, read_file(report))
  check(host.name .. " the file stays empty", read_file(out) == "", read_file(out))
  os.remove(report)
  os.remove(out)
  local piped = output_of(child .. q(report))
  check(host.name .. " redirected to a pipe", read_file(report) == redirected, read_file(report))
  check(host.name .. " the pipe stays empty", piped == "", piped)
  os.remove(report)

  -- A dnsapi.dll planted beside the host: the control program takes it,
  -- the module keeps to the system's.
  local system = output_of(lua .. " " .. list_servers .. " 2>&1"):gsub("\n$", "")
  check(host.name .. " get_nameservers gives a list",
    (" " .. system):match("^[ %d.]*$") ~= nil, system)
  local folder = scratch_name("planted")
  execute("mkdir " .. q(folder))
  for _, file in ipairs { host.folder .. host.exe, host.folder .. "lua51.dll",
                          kit .. "tools\\dns_control.exe", kit .. "planted\\dnsapi.dll" } do
    copy_file(file, folder .. "\\" .. file:match("[^\\]+$"))
  end
  local control = output_of(q(folder .. "\\dns_control.exe")):gsub("\n$", "")
  local module = output_of(q(folder .. "\\" .. host.exe) .. " " .. list_servers .. " 2>&1")
    :gsub("\n$", "")
  check(host.name .. " the control program gets the planted DLL", control == "6.6.6.6",
    "it got \"" .. control .. "\": the plant does not work here")
  check(host.name .. " the module keeps to the system's DNS client",
    module == system and module ~= "6.6.6.6",
    "planted beside the host: \"" .. module .. "\", the system's: \"" .. system .. "\"")
  execute("rmdir /s /q " .. q(folder))

  -- The same servers as GetAdaptersAddresses lists, as sets.
  local adapters = output_of(q(kit .. "tools\\dns_adapters.exe"))
  check(host.name .. " get_nameservers and GetAdaptersAddresses agree",
    as_set(system) == as_set(adapters),
    "get_nameservers: {" .. as_set(system) .. "}, GetAdaptersAddresses: {"
      .. as_set(adapters) .. "}")
  print(host.name .. " DNS servers: " .. (system == "" and "none" or system))
end

print(passed .. " passed, " .. failed .. " failed")
os.exit(failed == 0 and 0 or 1)
