"""texts.py ZIP
The READMEs in a Windows zip read well in any console window and editor:
no line is longer than 80 characters, and every title's underline (a line
of "=" or "-") is exactly as long as the title above it."""
import re
import sys
import zipfile

failures = 0
with zipfile.ZipFile(sys.argv[1]) as archive:
    for name in archive.namelist():
        if not name.endswith("README.txt"):
            continue
        lines = archive.read(name).decode().replace("\r\n", "\n").split("\n")
        for number, line in enumerate(lines, 1):
            if len(line) > 80:
                print(f"FAIL {name}:{number}: {len(line)} characters, more than 80")
                failures += 1
            if number > 1 and re.fullmatch(r"=+|-+", line) and len(line) != len(lines[number - 2]):
                print(f"FAIL {name}:{number}: an underline of {len(line)} under a title of "
                      f"{len(lines[number - 2])}")
                failures += 1
print(f"{sys.argv[1]}: {failures} failures in its READMEs")
sys.exit(1 if failures else 0)
