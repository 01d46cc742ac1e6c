# Wraps CMake. `make run` builds and starts the viewer on README.md (or
# FILE=path); `make test` builds and runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
FILE ?= README.md

.PHONY: all deps configure build run test clean format

all: build

deps:
	@scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DVIS_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@test -x $(BUILD)/bin/vis || { echo "make run: the viewer is not built yet"; exit 1; }
	$(BUILD)/bin/vis $(FILE)

test: build
	@JOBS=$(JOBS) scripts/test.sh $(BUILD) $(ASAN_BUILD)

format:
	@find lib console platform ui viewer filemanager install tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
