# Set-up and everyday commands; CMake does the real work.
#
# make, make run and make install build and install the game alone, with only
# what it needs; make test, bench, package, test-sanitize and fuzz add the
# tools that testing and packaging take.
BUILD_DIR := build/release
GAME_DIR := build/game
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
SOAK_TICKS ?= 10000000
STRESS_RUNS ?= 10
PREFIX ?= /usr/local
DESTDIR ?=
# Every time that a build writes into a file is the commit's own, so that two
# builds of one commit give the same bytes (see make check-reproducible).
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

.PHONY: all build deps test-deps core-deps windows-deps web-deps configure configure-tests build-tests test \
	test-core windows test-windows web stress run install uninstall bench package release check-reproducible \
	test-sanitize fuzz soak mutants clean

all: build

deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --test

core-deps:
	@scripts/install-deps --core

windows-deps:
	@scripts/install-deps --windows

web-deps:
	@scripts/install-deps --web

# The game alone: no tests, no benchmarks.
configure: deps
	@cmake --preset game -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null

build: configure
	@cmake --build --preset game --parallel $(JOBS)

run: build
	@$(GAME_DIR)/paddleball

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(GAME_DIR) --prefix "$(PREFIX)"

# Removes what the last make install put in place, as CMake recorded it.
uninstall:
	@test -f $(GAME_DIR)/install_manifest.txt || { echo "uninstall: nothing was installed from $(GAME_DIR)" >&2; exit 1; }
	@while IFS= read -r file || [ -n "$$file" ]; do \
		if [ -e "$(DESTDIR)$$file" ] || [ -L "$(DESTDIR)$$file" ]; then rm -f -- "$(DESTDIR)$$file" && echo "-- Removed: $(DESTDIR)$$file"; fi; \
	done < $(GAME_DIR)/install_manifest.txt

# Everything, with the tests and benchmarks.
configure-tests: test-deps
	@cmake --preset release >/dev/null

build-tests: configure-tests
	@cmake --build --preset release --parallel $(JOBS)

test: build-tests test-core test-windows web
	@ctest --preset release --parallel $(JOBS)

# The core and the window's behaviour alone, built and tested with the
# standard library and GoogleTest: no toolkit is needed, nor may one be used.
test-core: core-deps
	@cmake --preset core >/dev/null
	@cmake --build --preset core --parallel $(JOBS)
	@ctest --preset core --parallel $(JOBS)

# The Windows program, its portable zip and its installer, cross-compiled
# with mingw-w64 into build/windows, with its tests unless WINDOWS_TARGET
# names what alone to build.
windows: windows-deps
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows --parallel $(JOBS) $(if $(WINDOWS_TARGET),--target $(WINDOWS_TARGET))

# The web page, a static folder in build/web: index.html, paddleball.js and
# paddleball.wasm. Debian's Emscripten finds its JavaScript tools in Debian's
# Node.js modules.
web: web-deps
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web --parallel $(JOBS)

# The Windows build's own tests under Wine: the core's tests cross-built, and
# the installer; make test then plays the program itself (windows_e2e_tests).
test-windows: test-deps windows
	@ctest --preset windows --parallel $(JOBS)

# Each end-to-end program (ctest -L e2e) STRESS_RUNS times in a row, the
# programs side by side, while the rest of make test runs beside them as
# load; failing runs' logs are kept in build/stress. Not part of CI: it takes
# a long while.
stress: build-tests windows web
	@STRESS_RUNS=$(STRESS_RUNS) JOBS=$(JOBS) scripts/stress

# Each benchmark in turn through bench/results.py, which shows what it prints
# and keeps its tables in $(BENCH_DIR): results.md for people, results.json
# for scripts.
BENCH_DIR := build/bench
BENCH = /usr/bin/python3 bench/results.py $(BENCH_DIR)
bench: build-tests windows web
	@rm -f $(BENCH_DIR)/results.json $(BENCH_DIR)/results.md
	@$(BENCH) core_bench $(BUILD_DIR)/bench/core_bench
	@$(BENCH) play_bench $(BUILD_DIR)/bench/play_bench
	@$(BENCH) key_latency $(BUILD_DIR)/bench/key_latency
	@PADDLEBALL_WINE_VERSION="$$(wine --version)" $(BENCH) windows_bench $(BUILD_DIR)/bench/windows_bench
	@$(BENCH) web_bench /usr/bin/python3 bench/web_bench.py --page build/web --bench-page build/web-build/bench \
		--frame-match $(BUILD_DIR)/tests/frame_match --core-bench $(BUILD_DIR)/bench/core_bench
	@echo "make bench: the tables in $(BENCH_DIR)/results.md, the figures in $(BENCH_DIR)/results.json"

# The Debian package, in build/release/packages.
package: build-tests
	@cd $(BUILD_DIR) && cpack

# Every download of a release of the committed HEAD, in build/dist: the Debian
# package for this Debian release, the Windows zip and installer, the page's
# archive, the source archive and SHA256SUMS over them, built from the source
# archive itself.
release:
	@scripts/release

# Builds the release twice, in two fresh clones under different paths, the
# clock, umask, time zone, locale, user and jobs changed between the two, and
# compares every file; diffoscope shows where two differ.
check-reproducible:
	@scripts/check-reproducible

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: test-deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize --parallel $(JOBS)
	@ctest --preset sanitize --parallel $(JOBS)

# Fuzzes the game core for FUZZ_SECONDS, from the committed seeds and what
# earlier runs found (kept in build/fuzz/corpus).
fuzz: test-deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --parallel $(JOBS)
	@mkdir -p build/fuzz/corpus
	@build/fuzz/fuzz/game_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=5 -print_final_stats=1 \
		build/fuzz/corpus fuzz/corpus

# Long play through the game library: memory growth and the slowest tick.
soak: build-tests
	@$(BUILD_DIR)/bench/soak $(SOAK_TICKS)

# The mutation sweep: each edit of scripts/mutants.table in turn, on a copy of
# the sources in build/mutants; MUTANTS="game/game.cpp 40-45" runs only some.
mutants: build-tests web
	@scripts/mutants $(MUTANTS)

clean:
	@rm -rf --one-file-system build # never into a chroot that test-on-debian left mounted
