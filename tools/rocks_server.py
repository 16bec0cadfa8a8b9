"""rocks_server.py SERVER LUA_VERSION ZIP FOLDER SOURCE_DIR RELEASE_ZIP
Finishes the rocks server folder SERVER, whose rocks and manifests
luarocks-admin made, for the Lua LUA_VERSION, and ships it whole:
- manifest-<v>.zip beside each manifest-<v>, as LuaRocks servers offer them
  (one entry, the manifest, at the top);
- index.html, the page a person reads: each rock's summary, licence and
  homepage, from the rockspec that the rock carries, its rocks by arch, and
  the manifests; every link names a file in SERVER;
- README.txt: what the folder is, and the sections of RELEASE_ZIP's
  README.txt (a zip of the module for that Lua) that install from it and
  say which util\windows.dll require takes, word for word, so that the
  rocks zip alone is enough;
- ZIP, every file of SERVER as FOLDER/<file>, a folder that LuaRocks'
  --only-server takes as it is.
The same bytes for the same inputs, with make_zip.py's time."""
import html
import os
import re
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_zip import stamp_of, write_zip  # noqa: E402

ROCK = re.compile(r"^(.+)-([^-]+-\d+)\.([^.]+)\.rock$")  # name, version, arch


def field(rockspec, key):
    """A string field of the rockspec, "..." or [[...]], or None."""
    found = re.search(key + r'\s*=\s*(?:"((?:[^"\\]|\\.)*)"|\[\[(.*?)\]\])', rockspec, re.S)
    if not found:
        return None
    return found.group(1) if found.group(1) is not None else found.group(2)


def rockspec_of(rock):
    with zipfile.ZipFile(rock) as archive:
        name = next(n for n in archive.namelist() if n.endswith(".rockspec"))
        return archive.read(name).decode("utf-8")


def index_page(server, lua_version, rocks, manifests):
    packages = {}
    for file in rocks:
        name, version, arch = ROCK.match(file).groups()
        packages.setdefault(name, {"rockspec": rockspec_of(os.path.join(server, file)),
                                   "versions": {}})
        packages[name]["versions"].setdefault(version, []).append((arch, file))
    e = html.escape
    out = ["<!DOCTYPE html>", "<html>", "<head>", '<meta charset="utf-8">',
           f"<title>Rocks for Lua {e(lua_version)}</title>", "</head>", "<body>",
           f"<h1>Rocks for Lua {e(lua_version)}</h1>",
           f"<p>Binary rocks for Lua {e(lua_version)} on 32-bit and 64-bit Windows, which"
           " LuaRocks installs with no compiler: give this folder to"
           " <code>luarocks --only-server=</code> (README.txt says how).</p>", "<table>"]
    for name in sorted(packages):
        spec = packages[name]["rockspec"]
        about = [f"<b>{e(name)}</b>: {e(field(spec, 'summary') or '')}"]
        licence = f"License: {e(field(spec, 'license') or 'not stated')}"
        homepage = field(spec, "homepage")
        if homepage:
            licence += f' | <a href="{e(homepage)}">project homepage</a>'
        about.append(licence)
        versions = []
        for version, builds in sorted(packages[name]["versions"].items()):
            links = ", ".join(f'<a href="{e(file)}">{e(arch)}</a>' for arch, file in sorted(builds))
            versions.append(f"{e(version)}: {links}")
        out.append(f'<tr><td>{"<br>".join(about)}</td><td>{"<br>".join(versions)}</td></tr>')
    out.append("</table>")
    links = ['<a href="manifest">manifest</a>']
    for manifest in manifests:
        links.append(f'<a href="{manifest}">{manifest}</a> (<a href="{manifest}.zip">zip</a>)')
    out += ["<p>" + " &bull;\n".join(links) + "</p>", "</body>", "</html>", ""]
    return "\n".join(out).encode("utf-8")


# The sections of the module zip's README.txt that the rocks' README holds.
SECTIONS = ("Installing with LuaRocks", "Which util\\windows.dll require takes")


def sections_of(release_zip):
    """SECTIONS of RELEASE_ZIP's README.txt, each with its title, as LF lines."""
    with zipfile.ZipFile(release_zip) as archive:
        name = next(n for n in archive.namelist() if n.endswith("/README.txt"))
        lines = archive.read(name).decode("utf-8").replace("\r\n", "\n").split("\n")
    titles = [n - 1 for n in range(1, len(lines))
              if re.fullmatch(r"-+", lines[n]) and len(lines[n]) == len(lines[n - 1])]
    out = []
    for title in SECTIONS:
        start = titles[[lines[n] for n in titles].index(title)]
        end = next((n for n in titles if n > start), len(lines))
        out += lines[start:end]
    while out and not out[-1]:
        out.pop()
    return out


def readme(lua_version, rocks, folder, release_zip):
    """README.txt of the folder, in CRLF lines, as Windows users read it."""
    released = sorted({f"{name} {version}" for name, version, _ in
                       (ROCK.match(file).groups() for file in rocks)})
    title = f"Rocks for Lua {lua_version} on Windows"
    lines = [title, "=" * len(title), "",
             "This folder is a LuaRocks server folder: the binary rocks of",
             f"{' and '.join(released)}, for Lua {lua_version} on 32-bit and",
             "64-bit Windows, which LuaRocks installs with no compiler and",
             "nothing from the Internet. index.html lists the rocks with their",
             "licences. The two sections below are those of README.txt in the",
             f"util.windows zip for Lua {lua_version}, word for word: how to install",
             "these rocks, and which util\\windows.dll require then takes.",
             "", ""] + sections_of(release_zip) + [""]
    return "\r\n".join(lines).encode("utf-8")


def main():
    server, lua_version, out, folder, source_dir, release_zip = sys.argv[1:7]
    stamp = stamp_of(source_dir)
    files = sorted(os.listdir(server))
    rocks = [f for f in files if ROCK.match(f)]
    manifests = [f for f in files if re.fullmatch(r"manifest-\d+\.\d+", f)]
    for manifest in manifests:
        with open(os.path.join(server, manifest), "rb") as f:
            write_zip(os.path.join(server, manifest + ".zip"), [(manifest, f.read())], stamp)
    with open(os.path.join(server, "index.html"), "wb") as f:
        f.write(index_page(server, lua_version, rocks, manifests))
    with open(os.path.join(server, "README.txt"), "wb") as f:
        f.write(readme(lua_version, rocks, folder, release_zip))
    items = []
    for file in sorted(os.listdir(server)):
        with open(os.path.join(server, file), "rb") as f:
            items.append((folder + "/" + file, f.read()))
    write_zip(out, items, stamp)


if __name__ == "__main__":
    main()
