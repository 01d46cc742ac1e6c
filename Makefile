# Wraps CMake. `make run` builds and starts the viewer on README.md (or
# FILE=path); `make test` builds and runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
JOBS ?= $(shell nproc)
FILE ?= README.md
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build run test tsan fuzz clean format install uninstall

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

# The usual layout below PREFIX (bin, lib, include/brelib10, share); DESTDIR
# stages it elsewhere. uninstall removes every file that an install of this
# build writes there (found by installing it once more into a scratch folder).
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@scratch=$$(mktemp -d) && \
	  DESTDIR="$$scratch" cmake --install $(BUILD) --prefix "$(PREFIX)" >/dev/null && \
	  (cd "$$scratch" && find . ! -type d) | while IFS= read -r f; do \
	    rm -f "$(DESTDIR)$${f#.}"; echo "-- Removed: $(DESTDIR)$${f#.}"; done; \
	  rm -rf "$$scratch"
	@for d in include/brelib10 share/vis share/doc/vis lib/pkgconfig; do \
	  rmdir "$(DESTDIR)$(PREFIX)/$$d" 2>/dev/null || true; done

# The unit and end-to-end tests under ThreadSanitizer.
tsan:
	@JOBS=$(JOBS) scripts/test.sh --tsan $(TSAN_BUILD)

# Every fuzz target for FUZZ_SECONDS seconds each under libFuzzer (clang).
fuzz:
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_BUILD)

format:
	@find lib console platform ui viewer filemanager install tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
