"""rocks_zip.py ZIP SERVER
The zip of a rocks server folder: it unpacks to one folder, named as the
zip, that holds SERVER's files byte for byte; the manifest-<v> of its own
Lua is its one, with its manifest-<v>.zip, holding just it; and index.html
links only to files that are there (or to web pages), and gives every
rock's licence; its README.txt holds the sections of each module zip's
README.txt for its Lua that it says it holds, word for word, so that the
rocks zip alone is enough (rocks_server.py), and the two arches' agree."""
import io
import os
import re
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checks  # noqa: E402

zip_path, server = sys.argv[1], sys.argv[2]
folder = os.path.basename(zip_path)[:-len(".zip")]


def check(what, ok):
    checks.check(f"{zip_path}: {what}", ok)


with zipfile.ZipFile(zip_path) as archive:
    entries = {name: archive.read(name) for name in archive.namelist()}
outside = [name for name in entries if not name.startswith(folder + "/")]
check(f"entries outside {folder}/: {outside}", not outside)
files = {name[len(folder) + 1:]: data for name, data in entries.items() if name not in outside}
served = sorted(os.listdir(server))
check(f"the files of {server}: {sorted(files)} against {served}", sorted(files) == served)
for name in served:
    with open(os.path.join(server, name), "rb") as f:
        check(f"{name} is {server}'s, byte for byte", files.get(name) == f.read())

manifests = [name for name in files if re.fullmatch(r"manifest-\d+\.\d+", name)]
lua_version = folder.rsplit("-lua", 1)[-1]
check(f"the manifest of its own Lua ({lua_version}) alone: {manifests}",
      manifests == [f"manifest-{lua_version}"])
for name in manifests:
    inner = files.get(name + ".zip")
    check(f"{name}.zip is there", inner is not None)
    if inner is not None:
        with zipfile.ZipFile(io.BytesIO(inner)) as archive:
            check(f"{name}.zip holds {name} alone, as it is",
                  archive.namelist() == [name] and archive.read(name) == files[name])

page = files.get("index.html", b"").decode("utf-8")
for link in re.findall(r'href="([^"]*)"', page):
    check(f"index.html's link {link!r} names a file of the folder, or a web page",
          link.startswith("https://") or link in files)
rocks = [name for name in files if name.endswith(".rock")]
packages = {re.match(r"(.+)-[^-]+-\d+\.[^.]+\.rock$", name).group(1) for name in rocks}
check("rocks to serve", len(rocks) > 0)
licences = re.findall(r"License: ([^<|]+)", page)
check(f"a licence for each of {sorted(packages)}: {licences}",
      len(licences) == len(packages) and "not stated" not in " ".join(licences))
print(f"{zip_path}: {len(files)} files")
# The module zips beside it, of its Lua: what their README.txt says of
# LuaRocks, which the rocks' README.txt holds.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from rocks_server import sections_of  # noqa: E402
release = re.sub(r"-rocks-lua([0-9.]+)\.zip$", r"-lua\1-", zip_path)
zips = [release + arch + ".zip" for arch in ("win32", "win64")]
readme = files.get("README.txt", b"").decode("utf-8").replace("\r\n", "\n")
for release_zip in zips:
    held = os.path.exists(release_zip) and "\n".join(sections_of(release_zip))
    check(f"README.txt holds {os.path.basename(release_zip)}'s LuaRocks sections",
          held and held in readme)
checks.done()
