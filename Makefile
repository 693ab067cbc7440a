# Set-up and everyday commands; CMake does the real work.
BUILD_DIR := build/release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build deps configure test run bench clean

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

clean:
	@rm -rf build
