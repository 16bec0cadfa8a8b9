"""dll.py DLL README LUA_DLL [--module]
What a Windows user gets in a DLL: it imports only system DLLs and LUA_DLL
(lua51.dll, lua54.dll), it is stripped and points to its debug file, its
header flags ask for ASLR and DEP and it carries the base relocations that
ASLR needs, and its OS and subsystem versions are those of the oldest
Windows that README (the zip's) names, in a line "oldest Windows ...
(version X.Y)". With --module, the DLL is util/windows.dll: it is at most
24 KiB, exports luaopen_util_windows alone, needs no dnsapi.dll at load
time, and carries its version resource: PROJECT_VERSION, the Lua of
LUA_DLL, and the commit COMMIT (both from the environment). Run by
Debian's python3, which has pefile."""
import os
import re
import struct
import sys

import pefile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, done  # noqa: E402

F = pefile.DLL_CHARACTERISTICS


def section_name(pe, section):
    """A section's name; a long one ("/N") is at offset N of the COFF string
    table, which follows the symbol table. None if that cannot be read."""
    name = section.Name.rstrip(b"\0").decode("latin-1")
    if not name.startswith("/"):
        return name
    header = pe.FILE_HEADER
    if not name[1:].isdigit() or header.PointerToSymbolTable == 0:
        return None
    table = header.PointerToSymbolTable + 18 * header.NumberOfSymbols
    data = pe.__data__
    if table + 4 > len(data):
        return None
    size = struct.unpack_from("<I", data, table)[0]
    offset = int(name[1:])
    if offset < 4 or offset >= size or table + size > len(data):
        return None
    return bytes(data[table + offset:table + size]).split(b"\0", 1)[0].decode("latin-1")


path, readme, lua_dll = sys.argv[1], sys.argv[2], sys.argv[3]
module = "--module" in sys.argv[4:]
pe = pefile.PE(path)
x64 = pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]

imports = sorted(entry.dll.decode() for entry in pe.DIRECTORY_ENTRY_IMPORT)
check("imports", imports == ["KERNEL32.dll", lua_dll, "msvcrt.dll"], imports)

flags = pe.OPTIONAL_HEADER.DllCharacteristics
wanted = ["IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE", "IMAGE_DLLCHARACTERISTICS_NX_COMPAT"]
wanted.append("IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA" if x64
              else "IMAGE_DLLCHARACTERISTICS_NO_SEH")
for flag in wanted:
    check(flag[len("IMAGE_DLLCHARACTERISTICS_"):], bool(flags & F[flag]), hex(flags))
check("no link timestamp", pe.FILE_HEADER.TimeDateStamp == 0, pe.FILE_HEADER.TimeDateStamp)

sections = [section_name(pe, s) for s in pe.sections]
check("section names readable", None not in sections, sections)
check("no debug section", not any(s and s.startswith(".debug") for s in sections), sections)
check("no symbols", pe.FILE_HEADER.NumberOfSymbols == 0, pe.FILE_HEADER.NumberOfSymbols)

# Without relocations the loader cannot move the DLL, whatever DYNAMIC_BASE says.
relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
    pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
check("base relocations", relocations.Size > 0 and not pe.FILE_HEADER.Characteristics
      & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_RELOCS_STRIPPED"], relocations.Size)

# Windows refuses an image whose subsystem version is newer than itself.
with open(readme, encoding="utf-8") as f:
    named = re.search(r"oldest Windows.*?\(version (\d+)\.(\d+)\)", f.read(), re.S)
check("README names the oldest Windows", named is not None)
if named:
    oldest = (int(named.group(1)), int(named.group(2)))
    h = pe.OPTIONAL_HEADER
    for what, version in (("subsystem", (h.MajorSubsystemVersion, h.MinorSubsystemVersion)),
                          ("OS", (h.MajorOperatingSystemVersion,
                                  h.MinorOperatingSystemVersion))):
        check(what + " version is the README's oldest Windows", version == oldest,
              "%d.%d, README %d.%d" % (version + oldest))
debug_file = os.path.basename(path) + ".debug"
# .gnu_debuglink: the debug file's name, then its CRC.
check("debug link to " + debug_file,
      any(s.get_data().startswith(debug_file.encode() + b"\0") for s in pe.sections))
check("debug file beside it", os.path.isfile(path + ".debug"))
if x64:
    check("x64 unwind tables", ".pdata" in sections and ".xdata" in sections, sections)

if module:
    # Without libstdc++ or MinGW's printf, the module is small.
    size = os.path.getsize(path)
    check("at most 24 KiB", size <= 24 * 1024, "%d bytes" % size)
    exports = [e.name.decode() for e in pe.DIRECTORY_ENTRY_EXPORT.symbols]
    check("exports", exports == ["luaopen_util_windows"], exports)
    version = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                version.update({k.decode(): v.decode() for k, v in table.entries.items()})
    wanted_version = os.environ.get("PROJECT_VERSION", "")
    for key in ("FileVersion", "ProductVersion"):
        check(key, version.get(key) == wanted_version, version.get(key))
    check("OriginalFilename", version.get("OriginalFilename") == "windows.dll",
          version.get("OriginalFilename"))
    lua = "%s.%s" % (lua_dll[3], lua_dll[4])
    check("FileDescription names Lua " + lua,
          version.get("FileDescription", "").endswith(" for Lua " + lua), version.get("FileDescription"))
    commit = os.environ.get("COMMIT", "")
    check("Comments name the commit", version.get("Comments") ==
          "A build of unreleased sources, commit " + commit, version.get("Comments"))
    for key in ("ProductName", "LegalCopyright"):
        check(key, bool(version.get(key)), version.get(key))
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = "%d.%d.%d" % (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                            fixed.FileVersionLS >> 16)
    check("fixed file version", numbers == wanted_version, numbers)

done()
