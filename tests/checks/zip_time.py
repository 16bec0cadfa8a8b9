"""zip_time.py ZIP SOURCE_DIR
Every entry of ZIP, and of each rock in it, has the one time that
tools/make_zip.py gives the sources of SOURCE_DIR now (the last commit's):
a zip or rock that a tree kept from an earlier commit fails."""
import io
import os
import sys
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "tools"))
from checks import check, done  # noqa: E402
from make_zip import stamp_of  # noqa: E402

# A zip keeps the seconds of a time in steps of two.
stamp = stamp_of(sys.argv[2])
stamp = stamp[:5] + (stamp[5] // 2 * 2,)


def check_times(name, archive):
    wrong = sorted({entry.date_time for entry in archive.infolist()} - {stamp})
    check(f"{name}: every entry at {stamp}", not wrong, f"also {wrong}")
    for entry in archive.infolist():
        if entry.filename.endswith(".rock"):
            with zipfile.ZipFile(io.BytesIO(archive.read(entry))) as rock:
                check_times(f"{name}: {entry.filename}", rock)


with zipfile.ZipFile(sys.argv[1]) as archive:
    check_times(os.path.basename(sys.argv[1]), archive)
done()
