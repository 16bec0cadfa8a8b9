"""texts.py ZIP
The READMEs in a Windows zip read well in any console window and editor:
no line is longer than 80 characters, and every title's underline (a line
of "=" or "-") is exactly as long as the title above it."""
import os
import re
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, done  # noqa: E402

with zipfile.ZipFile(sys.argv[1]) as archive:
    for name in archive.namelist():
        if not name.endswith("README.txt"):
            continue
        lines = archive.read(name).decode().replace("\r\n", "\n").split("\n")
        long = [f"{number} ({len(line)})" for number, line in enumerate(lines, 1) if len(line) > 80]
        check(f"{name}: no line longer than 80 characters", not long, "lines " + ", ".join(long))
        wrong = [f"{number}: {len(line)} under {len(lines[number - 2])}"
                 for number, line in enumerate(lines, 1)
                 if number > 1 and re.fullmatch(r"=+|-+", line)
                 and len(line) != len(lines[number - 2])]
        check(f"{name}: every title's underline as long as the title", not wrong,
              "lines " + ", ".join(wrong))
done()
