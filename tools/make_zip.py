"""make_zip.py ZIP FOLDER SOURCE_DIR NAME=FILE...
Writes ZIP with every FILE as FOLDER/NAME, in the order given, the same
bytes for the same inputs: one fixed time for every entry, taken from
SOURCE_DATE_EPOCH or else from the last commit of SOURCE_DIR, mode 0644,
and no owners. Text files (NAME ending in .txt or .cmd) get CRLF line
endings, which every Windows editor shows as lines."""
import os
import subprocess
import sys
import time
import zipfile


def epoch(source_dir):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", source_dir, "log", "-1", "--format=%ct"],
                             capture_output=True, text=True, check=True).stdout
        return int(out.strip())
    except (OSError, subprocess.CalledProcessError, ValueError):
        return 315532800  # 1980-01-01, the earliest time a zip holds


def stamp_of(source_dir):
    return time.gmtime(max(epoch(source_dir), 315532800))[:6]


def write_zip(out, items, stamp):
    """Writes OUT from (NAME, BYTES) items, in that order, each entry at
    STAMP with mode 0644; OUT appears whole or not at all."""
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with zipfile.ZipFile(out + ".part", "w") as archive:
        for name, data in items:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    os.replace(out + ".part", out)


def main():
    out, folder, source_dir, entries = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    items = []
    for entry in entries:
        name, path = entry.split("=", 1)
        with open(path, "rb") as f:
            data = f.read()
        if name.endswith((".txt", ".cmd")):
            data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        items.append((folder + "/" + name, data))
    write_zip(out, items, stamp_of(source_dir))


if __name__ == "__main__":
    main()
