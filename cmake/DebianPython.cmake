# DEBIAN_PYTHON: Debian's own python3, which has Debian's pefile (the tests'
# DLL checks), and not whatever python3 comes first in PATH: a pyenv shim
# there ran some thirty shell scripts before each start of Python. The
# zips' and rocks' build runs it, and the tests' shell scripts get it in
# their environment as DEBIAN_PYTHON.
find_program(DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
