"""The Python checks' counts and closing line, as every check program ends:
"N passed, N failed, N not run". check() counts one check and shows a
failure as "FAIL <what>"; done() prints the closing line and exits with 1
on a failure, else 77 (ctest's skip) when something was not run, else 0."""
import sys

counts = {"passed": 0, "failed": 0, "not run": 0}


def check(what, ok, detail=None):
    counts["passed" if ok else "failed"] += 1
    if not ok:
        print(f"FAIL {what}" + (f": {detail}" if detail else ""))
    return ok


def done():
    print(f"{counts['passed']} passed, {counts['failed']} failed, {counts['not run']} not run")
    sys.exit(1 if counts["failed"] else 77 if counts["not run"] else 0)
