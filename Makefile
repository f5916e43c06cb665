# The two commands a newcomer needs are `make run` and `make test`; both install what is missing.
PRESET ?= dev
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local

.PHONY: all setup build run test bench fuzz format clean install

all: build

setup:
	@scripts/setup.sh

build: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

# make install PREFIX=~/.local: the programs, launcher, MIME type, icons and manual pages.
install: build
	@cmake --install build/$(PRESET) --prefix $(PREFIX)

# Only the two programs run.sh may start, not the test suite.
run: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) --target korvenix korvenix-decode
	@scripts/run.sh build/$(PRESET)

test: setup
	@scripts/test.sh

bench: setup
	cmake --preset release >/dev/null
	cmake --build --preset release
	@scripts/bench.sh build/release

fuzz: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
