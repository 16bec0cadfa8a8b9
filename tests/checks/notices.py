"""notices.py ZIP SOURCES TARBALLS SOURCE_DIR
Every binary in a Windows zip (the release zip or its test kit) is named in
the zip's notices, and the notice of each origin of its code is in the zip,
line for line: this project's licence (SOURCE_DIR/LICENSE), Lua's, LuaJIT's
and LuaSocket's from Debian's source tarballs in SOURCES (or, for a Lua
Debian lacks, from its lua-<release>.tar.gz in a folder of TARBALLS, a list
separated as PATH is: LUA_TARBALLS and the fetched ones), the MinGW-w64
runtime's and the GCC Runtime Library Exception from Debian's copyright
files of the cross compilers. A binary of unknown origin fails too.
The notices are the zip's LICENSE.txt, THIRD-PARTY-NOTICES.txt and
COPYRIGHT.txt files, in any folder."""
import glob
import os
import re
import sys
import tarfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, done  # noqa: E402

# The code in each binary, by its path below the zip's folder (the package
# folder's own files may stand one folder deeper, as in the kit).
ORIGINS = [
    (r"util/windows\.dll", ["ours", "mingw-w64", "libgcc"]),
    (r"mime/core\.dll", ["luasocket", "lua", "mingw-w64", "libgcc"]),
    # The kit's lua.exe and Lua DLL are the Lua of the zip: the one that
    # its name gives ("-lua5.2-"), and in lua-ucrt/ the same Lua built
    # against the Universal CRT, which is Windows' own and not shipped.
    (r"lua(-ucrt)?/lua\.exe|lua(-ucrt)?/lua5\d\.dll", ["the zip's lua", "mingw-w64", "libgcc"]),
    (r"luajit/luajit\.exe|luajit/lua51\.dll", ["luajit", "mingw-w64", "libgcc"]),
    (r"(lua|lua-ucrt|luajit)/windows_tests\.exe|tools/dns_adapters\.exe",
     ["ours", "libstdc++", "mingw-w64", "libgcc"]),
    (r"tools/dns_control\.exe|tools/kit_run\.exe|planted/dnsapi\.dll",
     ["ours", "mingw-w64", "libgcc"]),
]
NOTICE_FILES = re.compile(r"(^|/)(LICENSE|THIRD-PARTY-NOTICES|COPYRIGHT)\.txt$")


def lines(text):
    return [line.rstrip() for line in text.splitlines() if line.strip()]


def from_tarball(sources, package, name):
    """The file NAME at the top of Debian's PACKAGE upstream tarball."""
    return member(glob.glob(f"{sources}/{package}_*.orig.tar.*")[0], name)


def member(tarball, name):
    """The file NAME at the top of TARBALL (or of its one folder)."""
    with tarfile.open(tarball) as tar:
        found = sorted((m for m in tar.getmembers()
                        if re.fullmatch(rf"(\./)?([^/]+/)?{name}", m.name)),
                       key=lambda m: len(m.name))
        if not found:
            raise SystemExit(f"no {name} in {tarball}")
        return tar.extractfile(found[0]).read().decode()


def between(text, first, last):
    """The lines from the one that starts with `first` to the one that
    starts with `last`, both included."""
    found = []
    for line in text.splitlines():
        if found or line.startswith(first):
            found.append(line)
            if line.startswith(last):
                break
    return "\n".join(found)


def notices(sources, source_dir):
    with open(f"{source_dir}/LICENSE") as f:
        ours = f.read()
    with open("/usr/share/doc/mingw-w64-common/copyright") as f:
        debian = f.read()
    # Debian's copyright format: the licence under "Files: *", indented one
    # space, with "." for an empty line, up to the stanza's end.
    stanza = debian.split("\nFiles: *\n", 1)[1].split("\n\n", 1)[0]
    mingw = "\n".join(re.sub(r"^ (\.$)?", "", line)
                       for line in stanza.splitlines()[2:])
    with open("/usr/share/doc/gcc-mingw-w64-base/copyright") as f:
        exception = between(f.read(), "GCC RUNTIME LIBRARY EXCEPTION",
                            "requirements of the license of GCC.")
    lua = between(from_tarball(sources, "lua5.1", "COPYRIGHT"),
                  "Copyright (C) 1994", "THE SOFTWARE.")
    return {
        "ours": ("this project's licence", ours),
        "lua": ("Lua's licence", lua),
        "luajit": ("LuaJIT's notice", from_tarball(sources, "luajit", "COPYRIGHT")),
        "luasocket": ("LuaSocket's licence", from_tarball(sources, "luasocket", "LICENSE")),
        "mingw-w64": ("the MinGW-w64 runtime's licence", mingw),
        "libgcc": ("the GCC Runtime Library Exception", exception),
        "libstdc++": ("the GCC Runtime Library Exception", exception),
    }


def lua_licence(sources, tarballs, version):
    """Lua VERSION's licence, at the end of its lua.h, each line behind "* ":
    from Debian's source, or from the tarball of a Lua Debian lacks, whose
    lua.h is at its top."""
    debian = glob.glob(f"{sources}/lua{version}_*.orig.tar.*")
    if debian:
        header = member(debian[0], "src/lua.h")
    else:
        found = [file for folder in tarballs.split(os.pathsep)
                 for file in glob.glob(f"{folder}/lua-{version}.*.tar.gz")]
        header = member(found[0], "lua.h")
    text = "\n".join(re.sub(r"^\* ?", "", line) for line in header.splitlines()
                     if line.startswith("*"))
    return (f"Lua {version}'s licence", between(text, "Copyright (C) 1994", "SOFTWARE OR THE USE"))


def main():
    zip_path, sources, tarballs, source_dir = sys.argv[1:5]
    texts = notices(sources, source_dir)
    texts["the zip's lua"] = lua_licence(sources, tarballs,
                                         re.search(r"-lua(5\.\d)-", zip_path).group(1))
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
        shipped = "\n".join(archive.read(name).decode().replace("\r\n", "\n")
                            for name in names if NOTICE_FILES.search(name))
    shipped_lines = set(lines(shipped))
    binaries = [name for name in names if re.search(r"\.(dll|exe)$", name, re.I)]
    for name in binaries:
        origins = next((o for pattern, o in ORIGINS
                        if re.search(rf"(^|/)({pattern})$", name)), None)
        if not check(f"{name}: a known origin", origins is not None,
                     "none; list it in notices.py and its notices"):
            continue
        below_top = name.split("/", 1)[1]
        mentioned = [below_top, below_top.replace("/", "\\")]
        if name.count("/") > 2:  # a package folder inside the kit
            inner = below_top.split("/", 1)[1]
            mentioned += [inner, inner.replace("/", "\\")]
        check(f"{name}: named in the zip's notices", any(m in shipped for m in mentioned))
        for title, text in sorted({texts[origin] for origin in origins}):
            missing = [line for line in lines(text) if line not in shipped_lines
                       and re.search("[A-Za-z]", line)]
            check(f"{name}: {title} is in the zip", not missing,
                  missing and f"missing: {missing[0]!r}")
    print(f"{zip_path}: {len(binaries)} binaries")
    done()


main()
