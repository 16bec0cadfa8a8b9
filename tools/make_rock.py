"""make_rock.py ROCK SOURCE_DIR NAME=FILE...
Writes the binary rock ROCK as LuaRocks' own `pack` makes one: a zip of the
files, each FILE as NAME (lib/util/windows.dll, the rockspec...), and the
rock_manifest that lists each with its MD5, as a Lua table. The same bytes
for the same inputs: the entries in a fixed order, with one time (as
make_zip.py takes it from SOURCE_DATE_EPOCH or the last commit of
SOURCE_DIR) and mode 0644."""
import hashlib
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_zip import stamp_of, write_zip  # noqa: E402


def lua_key(name):
    return name if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", name) else '["%s"]' % name


def lua_table(tree, indent):
    """A nested dict of MD5s as LuaRocks writes it: sorted keys, three spaces."""
    pad = " " * (indent + 3)
    lines = []
    for name in sorted(tree):
        value = tree[name]
        if isinstance(value, dict):
            lines.append(f"{pad}{lua_key(name)} = {lua_table(value, indent + 3)}")
        else:
            lines.append(f'{pad}{lua_key(name)} = "{value}"')
    return "{\n" + ",\n".join(lines) + "\n" + " " * indent + "}"


def main():
    out, source_dir, entries = sys.argv[1], sys.argv[2], sys.argv[3:]
    files = []
    tree = {}
    for entry in entries:
        name, path = entry.split("=", 1)
        with open(path, "rb") as f:
            data = f.read()
        files.append((name, data))
        node = tree
        *folders, leaf = name.split("/")
        for folder in folders:
            node = node.setdefault(folder, {})
        node[leaf] = hashlib.md5(data).hexdigest()
    manifest = ("rock_manifest = " + lua_table(tree, 0) + "\n").encode()
    write_zip(out, [("rock_manifest", manifest)] + sorted(files), stamp_of(source_dir))


main()
