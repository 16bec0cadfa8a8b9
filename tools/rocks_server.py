"""rocks_server.py SERVER LUA_VERSION ZIP FOLDER SOURCE_DIR
Finishes the rocks server folder SERVER, whose rocks and manifests
luarocks-admin made, for the Lua LUA_VERSION, and ships it whole:
- manifest-<v>.zip beside each manifest-<v>, as LuaRocks servers offer them
  (one entry, the manifest, at the top);
- index.html, the page a person reads: each rock's summary, licence and
  homepage, from the rockspec that the rock carries, its rocks by arch, and
  the manifests; every link names a file in SERVER;
- README.txt: what the folder is, and the command that installs from it;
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


def readme(lua_version, rocks, folder):
    """README.txt of the folder, in CRLF lines, as Windows users read it."""
    released = sorted({f"{name} {version}" for name, version, _ in
                       (ROCK.match(file).groups() for file in rocks)})
    title = f"Rocks for Lua {lua_version} on Windows"
    lines = [title, "=" * len(title), "",
             "This folder is a LuaRocks server folder: the binary rocks of",
             f"{' and '.join(released)}, for Lua {lua_version} on 32-bit and",
             "64-bit Windows, which LuaRocks installs with no compiler and",
             "nothing from the Internet. Unzipped into C:\\rocks, say, it is",
             f"C:\\rocks\\{folder}; with a LuaRocks set up for",
             f"Lua {lua_version}, in cmd:",
             "",
             f"    set ROCKS=C:\\rocks\\{folder}",
             "    luarocks --only-server=%ROCKS% install util-windows",
             "",
             "README.txt of the util.windows zip for this Lua, \"Installing with",
             "LuaRocks\", says more: how to tell LuaRocks which Lua is yours and",
             "check it, how to tell Lua where the rocks went, how to remove them,",
             "and what LuaRocks needs under Wine, where it sees no folder and",
             "stops at the command above. index.html lists the rocks",
             "with their licences. LuaSocket's socket.core reports the _VERSION",
             "of LuaSocket's own sources, which is not the rock's version: the",
             "zip's README.txt says which it is.", ""]
    return "\r\n".join(lines).encode("utf-8")


def main():
    server, lua_version, out, folder, source_dir = sys.argv[1:6]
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
        f.write(readme(lua_version, rocks, folder))
    items = []
    for file in sorted(os.listdir(server)):
        with open(os.path.join(server, file), "rb") as f:
            items.append((folder + "/" + file, f.read()))
    write_zip(out, items, stamp)


if __name__ == "__main__":
    main()
