-- verdict.lua KIT REPORT STATUS: whether the run of the test kit in the
-- folder KIT passed, from its REPORT and the exit code STATUS of its
-- run-tests.cmd (run-kits.cmd asks it, with the kit's own lua.exe). It
-- passed when the report's closing line totals the plan that the report
-- states first, nothing failed, the checks not run are just those the
-- kit's plan leaves out here (the report names them), and the exit code is
-- 0. Prints one line, "PASS <kit>: <closing line>" or "FAIL <kit>: <why>",
-- the report's path on a line of its own after a FAIL, and each FAIL and
-- NOT RUN line of a failed report after that, and exits with 0 or 1.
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
-- Every line fits an 80-column console: the verdict folded, and the
-- report's path alone on the line after it.
t.output, t.width = io.stdout, 79
t.write_line("FAIL " .. name .. ": " .. why)
t.write_line("    " .. report)
-- The report's own FAIL and NOT RUN lines, each behind "  | " and folded
-- once more to fit: a line and the lines that fold it (indented by four
-- spaces) joined again first, then folded at spaces, each further line
-- indented by four spaces. A word longer than a line (a path) is never
-- cut: it goes on a line of its own, or after a word that would stand
-- alone on its line ("from" before the path it names).
local width = t.width - #"  | "
local excerpt
local function show()
  if not excerpt then return end
  local line
  for word in excerpt:gmatch("%S+") do
    if not line then
      line = word
    elseif #line + 1 + #word <= width
        or (#word > width - 4 and not line:match("^    %S+ ") and line:match("^    ")) then
      line = line .. " " .. word
    else
      print("  | " .. line)
      line = "    " .. word
    end
  end
  print("  | " .. line)
  excerpt = nil
end
for line in text:gmatch("[^\n]+") do
  if excerpt and line:match("^    ") then
    excerpt = excerpt .. " " .. line:gsub("^ +", "")
  else
    show()
    if line:match("^FAIL") or line:match("^NOT RUN") then excerpt = line end
  end
end
show()
os.exit(1)
