# Quick start: `make demo` runs the demo, `make test` runs every test.
# Each first installs the Debian packages it needs (see deps).

BUILD ?= build
# Every tree the Makefile configures has the tests on, but the demo's,
# fetches the tarballs that Debian lacks where LUA_TARBALLS has none
# (cmake/Tarballs.cmake), and is built by Ninja: a Windows tree that was up
# to date took CMake's makefiles 9 s of CPU to walk, and Ninja 0.06 s. Each finds Debian's
# source packages in SOURCES (fetched below), where there are any.
SOURCES = build-sources
CONFIGURE = cmake -G Ninja -DUTIL_WINDOWS_TESTS=ON -DDEBIAN_SOURCES=$(abspath $(SOURCES)) \
  -DUTIL_WINDOWS_FETCH_TARBALLS=ON
DEMO_BUILD = build-demo
JOBS ?= $(shell nproc)
WINDOWS_ARCHES = win32 win64
PACKAGE = util-windows
VERSION = $(shell grep -o -m1 'util_windows VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)

# The demo: the module alone, and Lua 5.1 to run it.
DEMO_PACKAGES = cmake make g++ libc6-dev lua5.1 liblua5.1-0-dev
# Every Linux host of the rows of cmake/WindowsLuas.cmake that Debian
# packages (a row's TARBALL is built), with its Lua's headers: Debian's
# lua<version> and liblua<version>-dev, and luajit (Lua 5.1's are the
# demo's, whose headers are liblua5.1-0-dev). CMake reads the rows
# (tools/row_facts.cmake), so the facts are there once deps has installed
# CMake: each target that needs them runs in a make started after deps, and
# they are read only where they are used (empty, silently, before that).
row_facts = $(shell cmake -D FACT=$(1) -P tools/row_facts.cmake 2>/dev/null)
ROW_LUAS = $(call row_facts,debian_versions)
ROW_LUAJIT = $(filter luajit,$(call row_facts,interpreters))
HOST_PACKAGES = $(filter-out $(DEMO_PACKAGES) liblua5.1-dev,\
  $(foreach v,$(ROW_LUAS),lua$(v) liblua$(v)-dev) $(ROW_LUAJIT))
# The native build, its tests (with every Linux host) and benchmarks.
PACKAGES = $(DEMO_PACKAGES) $(HOST_PACKAGES) ninja-build pkg-config util-linux mount \
  procps lua-socket googletest libgtest-dev luarocks valgrind libbenchmark-dev
# npm, for the workflow's check (tests/workflow/): Debian's, where no npm is
# on PATH. A machine with Node.js and npm of another origin keeps them:
# that nodejs package conflicts with Debian's npm.
PACKAGES += $(if $(shell command -v npm),,npm)
# The fuzz build.
CHECK_PACKAGES = clang libclang-rt-14-dev
# The Windows DLLs, cross-built and tested under Wine; clang-cl, which
# configuring for Windows must refuse; locales, the data from which the
# LuaRocks tests make the Russian and Western setups' locales
# (tests/luarocks.cmake).
WINDOWS_PACKAGES = g++-mingw-w64-i686 g++-mingw-w64-x86-64 \
  wine wine64 wine32:i386 dpkg-dev python3 python3-pefile gcc-multilib \
  clang-tools-14 lld-14 llvm-14 locales

.PHONY: all deps demo-deps native-deps check-deps build checked fuzz test demo bench windows dist clean
.PHONY: all-packages native-packages check-packages sources windows-trees

all: build

# Everything `make test` needs; `make demo` needs only a compiler, CMake and
# Lua. CMake comes first, since the packages of the rows' Linux hosts are
# the rows' facts, which CMake reads.
deps:
	@sh tools/deps.sh cmake && $(MAKE) --no-print-directory all-packages
all-packages:
	@sh tools/deps.sh $(PACKAGES) $(CHECK_PACKAGES) $(WINDOWS_PACKAGES)

demo-deps:
	@sh tools/deps.sh $(DEMO_PACKAGES)

native-deps:
	@sh tools/deps.sh cmake && $(MAKE) --no-print-directory native-packages
native-packages:
	@sh tools/deps.sh $(PACKAGES)

check-deps:
	@sh tools/deps.sh cmake && $(MAKE) --no-print-directory check-packages
check-packages:
	@sh tools/deps.sh $(PACKAGES) $(CHECK_PACKAGES)

$(BUILD)/CMakeCache.txt:
	$(CONFIGURE) -S . -B $(BUILD)

# A make or cmake --build that a recipe runs with a -j of its own, cleared
# of the calling make's job slots: given both, it would reset them, and
# warn "-jN forced in submake" (`make test` runs several builds at once).
# Nor does it print each folder it enters.
OWN_JOBS = MAKEFLAGS=--no-print-directory

build: native-deps $(BUILD)/CMakeCache.txt
	$(OWN_JOBS) cmake --build $(BUILD) -j $(JOBS)

# The demo builds the module alone, as a plain configure does.
$(DEMO_BUILD)/CMakeCache.txt:
	cmake -S . -B $(DEMO_BUILD)

demo: demo-deps $(DEMO_BUILD)/CMakeCache.txt
	cmake --build $(DEMO_BUILD) -j $(JOBS)
	LUA_CPATH='$(DEMO_BUILD)/?.so;;' lua5.1 examples/demo.lua

# Figures measured side by side in one run, printed as ratios: natively, and
# under Wine for each Windows build.
bench: build windows
	cmake --build $(BUILD) --target bench
	for a in $(WINDOWS_ARCHES); do \
	  echo "== $$a, under Wine" && cmake --build build-$$a --target bench || exit 1; \
	done

# The same code under AddressSanitizer and UndefinedBehaviorSanitizer (with
# the integration scripts), ThreadSanitizer, and libFuzzer (clang).
CHECKED_BUILDS = build-asan build-tsan build-fuzz
build-asan/CMakeCache.txt:
	$(CONFIGURE) -S . -B build-asan -DUTIL_WINDOWS_SANITIZE=address,undefined
build-tsan/CMakeCache.txt:
	$(CONFIGURE) -S . -B build-tsan -DUTIL_WINDOWS_SANITIZE=thread
build-fuzz/CMakeCache.txt:
	CC=clang CXX=clang++ $(CONFIGURE) -S . -B build-fuzz \
	  -DUTIL_WINDOWS_SANITIZE=address,undefined -DUTIL_WINDOWS_FUZZ=ON

checked: check-deps $(foreach b,$(CHECKED_BUILDS),$(b)/CMakeCache.txt)
	for b in $(CHECKED_BUILDS); do $(OWN_JOBS) cmake --build $$b -j $(JOBS) || exit 1; done

# The fuzz targets for longer than `make test` runs them: FUZZ_SECONDS each
# (10 minutes by default), growing the corpus in build-fuzz/tests/corpus/.
FUZZ_SECONDS ?= 600
fuzz: checked
	cd build-fuzz && FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --output-on-failure -R '^fuzz\.' \
	  --timeout $$(( $(FUZZ_SECONDS) + 300 ))

# Debian's source packages for the Windows builds, fetched and checked by
# apt: each Windows Lua's (the rows of cmake/WindowsLuas.cmake) and luasocket
# for what ships (and for the native tests' mime.core of a Lua that Debian
# lacks, which `make test` therefore fetches before it configures any
# tree); luajit for the tests' second host of Lua 5.1; luarocks,
# lua-filesystem and 7zip for the tests' Windows LuaRocks, and zlib and
# bzip2 for their stand-alone luarocks.exe (tests/luarocks_exe.cmake): zlib
# at Debian 12's own release, since the pool of its security update here
# lacks the tarball. Each comes with
# Debian's part, whose patches the build applies; where the archive cannot
# give that part, tools/fetch-sources.sh says so and takes the upstream
# tarball alone.
WINDOWS_LUA_SOURCES = $(call row_facts,sources)
DEBIAN_SOURCE_PACKAGES = $(WINDOWS_LUA_SOURCES) luasocket luajit luarocks lua-filesystem 7zip \
  zlib=1:1.2.13.dfsg-1 bzip2
FETCHED = $(SOURCES)/.fetched-$(subst :,_,$(subst $() ,-,$(DEBIAN_SOURCE_PACKAGES)))-with-debian-parts
$(FETCHED): | deps
	sh tools/enable-deb-src.sh
	sh tools/fetch-sources.sh $(SOURCES) $(DEBIAN_SOURCE_PACKAGES)
	touch $@
sources: $(FETCHED)

# Each Windows arch's toolchain file, for its tree and its reproducible build.
TOOLCHAIN_win32 = cmake/mingw-i686.cmake
TOOLCHAIN_win64 = cmake/mingw-x86_64.cmake
# Both Windows trees clone their Wine prefixes from one template, made once;
# the 32-bit tree's 7za.exe serves both trees' LuaRocks tests, which
# spares a fresh `make test` its longest build step once (tests/luarocks.cmake);
# and each tree's tests try the other width's luarocks.exe and module DLL
# (OTHER_WIDTH_TREE, tests/windows_environment.cmake).
WINE_TEMPLATE = build-wine/template
build-win64/CMakeCache.txt: OTHER_TREE = -DSEVENZIP_EXE=$(abspath build-win32/luarocks/7za.exe) \
  -DOTHER_WIDTH_TREE=$(abspath build-win32)
build-win32/CMakeCache.txt: OTHER_TREE = -DOTHER_WIDTH_TREE=$(abspath build-win64)
build-%/CMakeCache.txt: $(FETCHED)
	$(CONFIGURE) -S . -B build-$* -DCMAKE_TOOLCHAIN_FILE=$(TOOLCHAIN_$*) \
	  -DCMAKE_BUILD_TYPE=Release \
	  -DWINE_TEMPLATE=$(abspath $(WINE_TEMPLATE)) $(OTHER_TREE)

# Both trees build at once: each spends its last half minute or so on one
# long step (7-Zip, LuaJIT), which the other's build fills.
WINDOWS_BUILDS = $(addprefix windows-,$(WINDOWS_ARCHES))
.PHONY: $(WINDOWS_BUILDS)
windows: deps
	@$(MAKE) --no-print-directory windows-trees
windows-trees: $(foreach a,$(WINDOWS_ARCHES),build-$(a)/CMakeCache.txt)
	@$(OWN_JOBS) $(MAKE) --no-print-directory -j $(words $(WINDOWS_ARCHES)) --output-sync=target \
	  $(WINDOWS_BUILDS)
$(WINDOWS_BUILDS): windows-%:
	$(OWN_JOBS) cmake --build build-$* -j $(JOBS)

# dist/util-windows-<version>-lua<Lua version>-<win32|win64>.zip, each one folder
# for a host's C-module path (util/windows.dll, mime/core.dll, README,
# licences); beside each, its test kit for a Windows machine, -tests.zip;
# dist/rocks/<Lua version>/, a rocks server folder with the binary rocks of
# both arches (cmake/WindowsRocks.cmake), its manifests and index.html, and
# the same folder as one zip, dist/util-windows-<version>-rocks-lua<Lua
# version>.zip (tools/rocks_server.py); and dist/SHA256SUMS. Each tree makes
# its zips and rocks again only when their files or their entries' time (the
# last commit's, cmake/Commit.cmake) change; dist/ is made anew.
ROCKS_ZIP = $(PACKAGE)-$(VERSION)-rocks-lua
# A value of the win32 tree's CMake cache, read when a recipe that needs it
# runs, once that tree is configured: DEBIAN_PYTHON (cmake/DebianPython.cmake),
# LUA_TARBALLS. CMake reads it (tools/tree_value.cmake).
windows_cache = $(shell cmake -D TREE=build-win32 -D NAME=$(1) -P tools/tree_value.cmake)
DIST_TARGETS = $(addprefix dist-,$(WINDOWS_ARCHES))
.PHONY: $(DIST_TARGETS)
dist: windows
	rm -rf dist && mkdir -p dist
	$(OWN_JOBS) $(MAKE) --no-print-directory -j $(JOBS) $(DIST_TARGETS)
	ls dist/rocks | xargs -P $(JOBS) -I LUA sh -c 'sh tools/make_manifest.sh dist/rocks/LUA LUA && \
	  $(call windows_cache,DEBIAN_PYTHON) tools/rocks_server.py dist/rocks/LUA LUA dist/$(ROCKS_ZIP)LUA.zip $(ROCKS_ZIP)LUA . \
	    dist/$(PACKAGE)-$(VERSION)-luaLUA-win32.zip'
	cd dist && sha256sum *.zip rocks/*/* > SHA256SUMS
$(DIST_TARGETS): dist-%:
	$(OWN_JOBS) cmake --build build-$* --target dist -j $(JOBS)
	cp build-$*/dist/*.zip dist/
	for folder in build-$*/dist/rocks/*; do \
	  mkdir -p dist/rocks/$${folder##*/} && cp $$folder/*.rock dist/rocks/$${folder##*/}/ || exit 1; \
	done

# Every test: the builds first, the native, checked and Windows ones side
# by side, each one's output kept together; then each tree's ctest, the
# reproducibility checks and the checks of dist/ side by side, JOBS of them
# at a time (each ctest runs JOBS tests at a time), each job's output kept
# together. The checks of dist/: its sums, and each zip's contents, the
# notices for every binary in it, and its READMEs' layout. A test runs
# again only on evidence that Wine itself failed, and says so in a RETRY
# line, which also goes into RETRY_LOG (tests/wine/wine_run.sh, the one
# code that runs a test again): the last lines count and name them.
# `make test RETRIES=0` turns every retry off.
TEST_TREES = $(BUILD) $(CHECKED_BUILDS) $(foreach a,$(WINDOWS_ARCHES),build-$(a))
RETRY_LOG = $(abspath $(BUILD)/retries.log)
export RETRY_LOG
test: deps
	@$(MAKE) --no-print-directory sources
	@$(MAKE) --no-print-directory -j 3 --output-sync=target build checked dist
	@rm -f $(RETRY_LOG); status=0; \
	$(MAKE) --no-print-directory -j $(JOBS) --output-sync=target \
	  $(CTEST_TARGETS) $(REPRODUCIBLE_TARGETS) dist-checks || status=1; \
	sh tests/wine/retries.sh $(RETRY_LOG); exit $$status

CTEST_TARGETS = $(addprefix ctest-,$(TEST_TREES))
.PHONY: dist-checks
dist-checks:
	@echo "== checks of dist/"
	@status=0; (cd dist && sha256sum -c --quiet SHA256SUMS) || status=1; \
	ls dist/*.zip | DEBIAN_PYTHON=$(call windows_cache,DEBIAN_PYTHON) \
	  xargs -P $(JOBS) -I ZIP sh tests/checks/dist_zip.sh ZIP $(SOURCES) \
	  "$(call windows_cache,LUA_TARBALLS):$(call windows_cache,TARBALL_CACHE)" || status=1; \
	exit $$status
REPRODUCIBLE_TARGETS = $(addprefix reproducible-,$(WINDOWS_ARCHES))
REPRODUCIBLE_BUILD = build-reproducible
.PHONY: $(CTEST_TARGETS) $(REPRODUCIBLE_TARGETS)
# A test that hangs fails after the time limit that tests/CMakeLists.txt
# gives every test, the one value that the Wine runs' limits derive from.
# The two Windows trees run side by side, each three quarters as many
# tests at a time: Wine's programs wait on their wineservers as much as on
# the CPU. Measured warm, a whole `make test` in pairs of runs: on 15
# cores, 12 at a time, 34.5 to 39.8 s, and 18, 34.2 to 39.0 s (three
# pairs); on 8 of them (JOBS=8, taskset -c 0-7), 6 at a time, 71.1 and
# 75.2 s, and 8, 72.0 and 77.6 s.
WINE_JOBS = $(shell echo $$(( (3 * $(JOBS) + 3) / 4 )))
ctest-build-win%: CTEST_OPTIONS = -j $(WINE_JOBS)
$(CTEST_TARGETS): ctest-%:
	@echo "== ctest in $*"
	@cd $* && ctest --output-on-failure $(or $(CTEST_OPTIONS),-j $(JOBS))

# A build in another folder gives the same DLLs and zips: a clean one
# where that folder is new, and after that, as in the tree, of what the
# sources changed. It compiles while the Wine tests run beside it, whose
# programs wait on each other rather than on the CPU: it yields to them.
$(REPRODUCIBLE_TARGETS): reproducible-%:
	@echo "== reproducible build of build-$*"
	@nice -n 19 sh tests/checks/reproducible.sh build-$* $(TOOLCHAIN_$*) $(SOURCES) \
	  $(REPRODUCIBLE_BUILD)/another/folder/build-$*

clean:
	rm -rf $(BUILD) $(DEMO_BUILD) $(CHECKED_BUILDS) $(foreach a,$(WINDOWS_ARCHES),build-$(a)) \
	  $(dir $(WINE_TEMPLATE)) $(REPRODUCIBLE_BUILD) dist
