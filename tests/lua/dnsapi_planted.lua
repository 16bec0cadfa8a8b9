-- A dnsapi.dll planted beside the host program: a program that imports
-- DNSAPI the ordinary way (DNS_CONTROL) gets the planted DLL
-- (PLANTED_DNSAPI, which answers 6.6.6.6), but the module still lists the
-- servers of the system's own DNS client. The host's folder, the control
-- program and the plant are copied into a scratch folder of their own.
-- Windows' search order takes a DLL beside the program first;
-- Wine prefers its builtin one unless WINEDLLOVERRIDES says dnsapi=n,b. When
-- the plant does not reach the control program, it proves nothing, and the
-- check is not run; with that override set, it must reach it.
local t = require "testing"
t.plan(3)
local control, planted = os.getenv("DNS_CONTROL"), os.getenv("PLANTED_DNSAPI")
if not (control and planted) then t.skip("DNS_CONTROL and PLANTED_DNSAPI name no files") end
local interpreter = arg[-1]
local host_folder = interpreter:match("^(.*)[/\\]") or "."

local function copy(from, to)
  local source = assert(io.open(from, "rb"))
  local data = source:read("*a")
  source:close()
  local target = assert(io.open(to, "wb"))
  target:write(data)
  target:close()
end
local function file_name(path) return path:match("[^/\\]+$") end

local list = t.list_nameservers
local system = t.output_of(t.quote(interpreter) .. " " .. list .. " 2>&1")
t.check("get_nameservers gives a list", t.is_address_list(system), system)

local folder = t.scratch_name()
t.execute("mkdir " .. t.quote(folder))
-- The host is every file of its folder: its Lua DLL, and where it has them
-- its C runtime, manifests and the proxy DLL that modules import.
local files = { control, planted }
for name in t.output_of("dir /b /a-d " .. t.quote(host_folder)):gmatch("[^\r\n]+") do
  files[#files + 1] = host_folder .. "\\" .. name
end
for _, file in ipairs(files) do
  copy(file, folder .. "\\" .. file_name(file))
end
local got_control = t.output_of(t.quote(folder .. "\\" .. file_name(control)))
local got_module = t.output_of(t.quote(folder .. "\\" .. file_name(interpreter)) .. " " .. list .. " 2>&1")
t.remove_folder(folder)

local override = (os.getenv("WINEDLLOVERRIDES") or ""):find("dnsapi=n", 1, true)
if got_control ~= "6.6.6.6" and not override then
  t.not_run("the plant's two checks", "the planted DLL did not reach "
    .. "the control program, which got \"" .. got_control .. "\", so the plant proves nothing "
    .. "here (under Wine, start it with WINEDLLOVERRIDES=dnsapi=n,b in the environment of "
    .. "the wine command)", 2)
else
  t.equal("the control program gets the planted DLL", got_control, "6.6.6.6")
  t.check("the module keeps to the system's DNS client", got_module == system and got_module ~= "6.6.6.6",
    "planted beside the host: \"" .. got_module .. "\", the system's: \"" .. system .. "\"")
end
t.done()
