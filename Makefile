# The two commands of the README: `make run` and `make test`.
# Both install what is missing (Debian packages), configure and build first.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PRESET ?= default
BUILD_DIR = build/$(PRESET)

.PHONY: all setup configure build run test asan fuzz clean

all: build

setup:
	@scripts/setup-deps.sh

configure: setup
	@cmake --preset $(PRESET) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -x $(BUILD_DIR)/quarrix ]; then exec $(BUILD_DIR)/quarrix; \
	else echo "There is no game yet: $(BUILD_DIR)/quarrix was not built."; fi

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

clean:
	rm -rf build
