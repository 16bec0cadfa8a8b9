# Quick start: `make demo` runs the demo, `make test` runs every test.
# Each first installs the Debian packages it needs (see deps).

BUILD ?= build
JOBS ?= $(shell nproc)

# The native build and its tests.
PACKAGES = cmake make g++ pkg-config libc6-dev util-linux mount \
  lua5.1 liblua5.1-0-dev luajit lua-socket googletest libgtest-dev

.PHONY: all deps build test demo clean

all: build

deps:
	@sh tools/deps.sh $(PACKAGES)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	LUA_CPATH='$(BUILD)/?.so;;' lua5.1 examples/demo.lua

clean:
	rm -rf $(BUILD)
