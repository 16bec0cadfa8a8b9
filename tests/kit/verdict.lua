-- verdict.lua KIT REPORT STATUS: whether the run of the test kit in the
-- folder KIT passed, from its REPORT and the exit code STATUS of its
-- run-tests.cmd (run-kits.cmd asks it, with the kit's own lua.exe). It
-- passed when the report's closing line totals the plan that the report
-- states first, nothing failed, the checks not run are just those the
-- kit's plan leaves out here (the report names them), and the exit code is
-- 0. Prints one line, "PASS <kit>: <closing line>" or "FAIL <kit>: <why>",
-- with each FAIL and NOT RUN line of a failed report after it, and exits
-- with 0 or 1.
local kit, report, status = arg[1], arg[2], arg[3]
package.path = kit .. "\\tests\\?.lua"
local t = require "testing"
local name = kit:match("([^\\]+)$")
local text = "\n" .. t.read_file(report)
local planned = t.plan_in(text)
local planned_not_run = t.planned_not_run_in(text)

local function why_failed()
  local p, f, n = t.counts_in(text)
  if not planned then return "its report states no plan" end
  if not p then return "its report has no closing line" end
  local closing = t.closing_line(p, f, n)
  if p + f + n ~= planned then return closing .. ", where " .. planned .. " were planned" end
  if f > 0 then return closing end
  if n ~= planned_not_run then
    return closing .. ", where the kit's plan leaves " .. planned_not_run .. " not run here"
  end
  if status ~= "0" then return closing .. ", and run-tests.cmd exited with " .. status end
  return nil, closing
end

local why, closing = why_failed()
if not why then
  print("PASS " .. name .. ": " .. closing)
  os.exit(0)
end
print("FAIL " .. name .. ": " .. why .. " (" .. report .. ")")
-- The report's own FAIL and NOT RUN lines, with the lines that fold them,
-- each behind "  | " and folded again to fit an 80-column console.
t.output, t.width = io.stdout, 79
local showing = false
for line in text:gmatch("[^\n]+") do
  showing = line:match("^FAIL") or line:match("^NOT RUN") or (showing and line:match("^    "))
  if showing then t.write_line(line, "  | ") end
end
os.exit(1)
