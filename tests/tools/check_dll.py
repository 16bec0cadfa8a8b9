"""check_dll.py DLL [--module]
What a Windows user gets in a DLL: it imports only system DLLs and
lua51.dll, it is stripped and points to its debug file, and its header flags
ask for ASLR and DEP. With --module, the DLL is util/windows.dll: it is at
most 24 KiB, exports luaopen_util_windows alone, needs no dnsapi.dll at load
time, and carries its version resource. Run by Debian's python3, which has pefile."""
import os
import sys

import pefile

F = pefile.DLL_CHARACTERISTICS
results = []


def check(name, ok, detail=""):
    results.append(ok)
    print(("ok   " if ok else "FAIL ") + name + (": " + str(detail) if detail else ""))


path = sys.argv[1]
module = "--module" in sys.argv[2:]
pe = pefile.PE(path)
x64 = pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]

imports = sorted(entry.dll.decode() for entry in pe.DIRECTORY_ENTRY_IMPORT)
check("imports", imports == ["KERNEL32.dll", "lua51.dll", "msvcrt.dll"], imports)

flags = pe.OPTIONAL_HEADER.DllCharacteristics
wanted = ["IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE", "IMAGE_DLLCHARACTERISTICS_NX_COMPAT"]
wanted.append("IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA" if x64
              else "IMAGE_DLLCHARACTERISTICS_NO_SEH")
for flag in wanted:
    check(flag[len("IMAGE_DLLCHARACTERISTICS_"):], bool(flags & F[flag]), hex(flags))
check("no link timestamp", pe.FILE_HEADER.TimeDateStamp == 0, pe.FILE_HEADER.TimeDateStamp)

sections = [s.Name.rstrip(b"\0").decode() for s in pe.sections]
check("stripped", not any(s.startswith(".debug") for s in sections)
      and pe.FILE_HEADER.NumberOfSymbols == 0, sections)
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
    for key in ("ProductName", "FileDescription", "LegalCopyright"):
        check(key, bool(version.get(key)), version.get(key))
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = "%d.%d.%d" % (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                            fixed.FileVersionLS >> 16)
    check("fixed file version", numbers == wanted_version, numbers)

print("%d passed, %d failed" % (results.count(True), results.count(False)))
sys.exit(0 if all(results) else 1)
