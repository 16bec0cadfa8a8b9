"""rows_in_docs.py SOURCE_DIR ROW...
What the documents say of the Luas is what the rows of
cmake/WindowsLuas.cmake make. Each ROW is VERSION:INTERPRETER,...:RUNTIME,...
(the row's HOSTS and WINDOWS_HOSTS), in the rows' order. README.md's list of
the Luas served, its table of zips, its rocks folders and its "Lua X to Y",
and CONTRIBUTING.md's table of each zip in each host, are the rows'; the CI
workflow's Visual C++ steps are those of the rows with a UCRT host, for both
widths; and no document counts the kits or the Windows hosts in words, which
a row more or less would make false."""
import re
import sys
from pathlib import Path

from checks import check, done

root = Path(sys.argv[1])
rows = []
for argument in sys.argv[2:]:
    version, interpreters, runtimes = (argument.split(":") + ["", ""])[:3]
    rows.append((version, interpreters.split(","), [r for r in runtimes.split(",") if r]))
versions = [version for version, _, _ in rows]
with_luajit = any("luajit" in interpreters for _, interpreters, _ in rows)
readme = (root / "README.md").read_text()
contributing = (root / "CONTRIBUTING.md").read_text()
prose = " ".join(readme.split())

# "It serves Lua 5.1, 5.2, ... and LuaJIT with the same interface."
served = re.search(r"It serves (Lua .*?) with the same interface", prose)
if check("README.md says which Luas it serves", served is not None):
    named = served.group(1)
    check(f"README.md serves the rows' Luas: {named}",
          re.findall(r"\d+\.\d+", named) == versions and ("LuaJIT" in named) == with_luajit)

# The zips, two for each row.
zips = re.findall(r"^\| `util-windows-<version>-lua(\d+\.\d+)-win(32|64)\.zip` \|", readme, re.M)
want = [(version, bits) for version in versions for bits in ("32", "64")]
check(f"README.md's table of zips has each row's two: {zips}", zips == want)

# Each zip in each host: a column for each row's Lua, and LuaJIT after the
# Lua it serves; a line for each row; "loads" just where the Luas agree.
header = re.search(r"^ *\| zip \\ host \|(.*)\|$", contributing, re.M)
if check("CONTRIBUTING.md has the table of each zip in each host", header is not None):
    columns = [c.strip() for c in header.group(1).split("|")]
    want_columns = []
    for version, interpreters, _ in rows:
        want_columns.append(f"Lua {version}")
        if "luajit" in interpreters:
            want_columns.append("LuaJIT")
    check(f"its columns are the rows' hosts: {columns}", columns == want_columns)
    lines = re.findall(r"^ *\| lua(\d+\.\d+) \|(.*)\|$", contributing, re.M)
    check(f"its lines are the rows' zips: {[v for v, _ in lines]}", [v for v, _ in lines] == versions)
    for version, cells in lines:
        loads = [column for column, cell in zip(want_columns, cells.split("|"))
                 if cell.strip() == "loads"]
        own = [c for c in want_columns if c == f"Lua {version}" or (c == "LuaJIT" and version == "5.1")]
        check(f"the lua{version} zip loads in its own Lua's hosts alone: {loads}", loads == own)

# The rocks folders: "(5.1 for Lua 5.1 and LuaJIT, 5.2, ...)".
folders = re.search(r"`dist/rocks/<Lua version>/` \(([^)]*)\)", prose)
if check("README.md names the rocks folders", folders is not None):
    named = [item.split()[0] for item in folders.group(1).split(", ")]
    check(f"README.md's rocks folders are the rows': {named}", named == versions)

# "Lua X to Y" is the rows' range.
for first, last in re.findall(r"Lua (\d+\.\d+) to (\d+\.\d+)", prose):
    check(f"README.md's \"Lua {first} to {last}\" is the rows' range",
          (first, last) == (versions[0], versions[-1]))

# The workflow's Visual C++ steps: the Luas of the UCRT rows, both widths.
workflow = (root / ".github/workflows/ci.yml").read_text()
ucrt = sorted(version for version, _, runtimes in rows if "ucrt" in runtimes)
named = sorted(set(re.findall(r"\b[Ll]ua ?(\d+\.\d+)", workflow)))
check(f"ci.yml names the Luas of the rows with a UCRT host, {ucrt}: {named}", named == ucrt)
for version in ucrt:
    for bits in ("32", "64"):
        check(f"ci.yml runs the lua{version} win{bits} kit with its Visual C++ Lua",
              f"run-kits.cmd kits reports -lua{version}-win{bits}-tests " in workflow)

# Counts of kits or hosts in words or figures.
number = (r"(?<![\w.])(\d+|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|"
          r"thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty)")
for name in ("README.md", "CONTRIBUTING.md", ".github/workflows/ci.yml"):
    text = " ".join((root / name).read_text().split())
    counted = re.findall(number + r" (?:Windows )?(?:test )?(kits|hosts)\b", text, re.I)
    check(f"{name} counts no kits or Windows hosts: {counted}", not counted)
done()
