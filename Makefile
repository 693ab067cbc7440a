# Set-up and everyday commands; CMake does the real work.
BUILD_DIR := build/release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
SOAK_TICKS ?= 10000000

.PHONY: all build deps configure test run bench package test-sanitize fuzz soak clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset release >/dev/null

build: configure
	@cmake --build --preset release --parallel $(JOBS)

test: build
	@ctest --preset release --parallel $(JOBS)

run: build
	@$(BUILD_DIR)/paddleball

bench: build
	@$(BUILD_DIR)/bench/core_bench
	@$(BUILD_DIR)/bench/play_bench

# The Debian package, in build/release/packages.
package: build
	@cd $(BUILD_DIR) && cpack

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize --parallel $(JOBS)
	@ctest --preset sanitize --parallel $(JOBS)

# Fuzzes the game core for FUZZ_SECONDS, from the committed seeds and what
# earlier runs found (kept in build/fuzz/corpus).
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --parallel $(JOBS)
	@mkdir -p build/fuzz/corpus
	@build/fuzz/fuzz/game_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=5 -print_final_stats=1 \
		build/fuzz/corpus fuzz/corpus

# Long play through the game library: memory growth and the slowest tick.
soak: build
	@$(BUILD_DIR)/bench/soak $(SOAK_TICKS)

clean:
	@rm -rf build
