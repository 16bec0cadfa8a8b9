-- A few checks and a closing count, shared by the integration scripts.
local testing = {}
local passed, failed = 0, 0
-- Where failures are written: standard error, unless a driver that wants
-- one stream in order says otherwise.
testing.output = io.stderr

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

function testing.skip(reason)
  print("skipped: " .. reason)
  os.exit(77)
end

-- The counts so far, and counts reported by another program, added in.
function testing.counts() return passed, failed end
function testing.add_counts(more_passed, more_failed)
  passed, failed = passed + more_passed, failed + more_failed
end

function testing.done()
  print(passed .. " passed, " .. failed .. " failed")
  os.exit(failed == 0 and 0 or 1)
end

-- The whole of a file, or "" if it is missing.
function testing.read_file(path)
  local file = io.open(path, "rb")
  if not file then return "" end
  local text = file:read("*a")
  file:close()
  return text
end

-- The folder of the running script, to find its helpers.
testing.dir = (arg and arg[0] or ""):match("^(.*)[/\\]") or "."

return testing
