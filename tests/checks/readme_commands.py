"""readme_commands.py README SECTION STEP BLOCK
Prints the commands of a README.txt as a user copies them: the BLOCKth
block (1 for the first) of indented lines in step STEP ("1.", "2.", ...)
of the section titled SECTION, or in the section's text outside its steps
where STEP is 0. A step runs from its "N." to the next line that starts
at the margin. A block is a run of lines indented deeper than the text
around it, as the READMEs print commands, without that indent. Stops with
a message where the README has no such block, so that a test whose
command was taken out fails, naming it."""
import re
import sys

readme, section, step, block = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
lines = open(readme, encoding="utf-8").read().replace("\r\n", "\n").split("\n")
titles = [n for n in range(1, len(lines)) if re.fullmatch(r"-+|=+", lines[n])
          and len(lines[n]) == len(lines[n - 1])]
starts = [n + 1 for n in titles if lines[n - 1] == section]
if not starts:
    sys.exit(f"{readme}: no section {section!r}")
end = next((n - 1 for n in titles if n > starts[0]), len(lines))
steps, current = [], 0  # each line's step, 0 outside the steps
for line in lines[starts[0]:end]:
    numbered = re.match(r"(\d+)\. ", line)
    if numbered:
        current = int(numbered.group(1))
    elif line[:1].strip():
        current = 0
    steps.append((current, line))
if step and all(n != step for n, _ in steps):
    sys.exit(f"{readme}: no step {step} in {section!r}")
indent = 7 if step else 4
blocks, open_block = [], None
for n, line in steps:
    if n == step and line.startswith(" " * indent) and line.strip():
        if open_block is None:
            open_block = []
            blocks.append(open_block)
        open_block.append(line[indent:])
    elif n == step or line.strip():
        open_block = None
if len(blocks) < block:
    sys.exit(f"{readme}: {section!r} step {step} has no block {block}")
print("\n".join(blocks[block - 1]))
