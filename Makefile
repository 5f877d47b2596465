# The README's commands. Each one installs what is missing first.
BUILD ?= build
# Release, the type of the package, is what CI builds and tests (one full
# build, not two); TYPE=RelWithDebInfo or Debug for a debugger.
TYPE ?= Release
# Warnings are errors in every target here (CI and developers); plain cmake
# leaves them warnings.
WERROR ?= ON
JOBS ?= $(shell nproc)
# `make test` runs two of the targets below at once (make -j2); the builds they
# start have job counts of their own (JOBS), not make's shared job slots.
OWN_JOBS := MAKEFLAGS=
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 1 )))
# Without a display the tests run under a virtual one, so the screenshot
# tests run too (xvfb, from scripts/deps.sh).
XVFB := $(if $(DISPLAY),,$(if $(shell command -v xvfb-run),bash $(CURDIR)/scripts/xvfb-test.sh))

FUZZ_SECONDS ?= 60
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan

WEB_BUILD ?= build-web
WEB_PORT ?= 8080

.PHONY: deps configure assets build play test bench asan tsan fuzz qa package tidy clean web web-libs web-serve

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) -DARENA_WERROR=$(WERROR) > /dev/null

# The sounds and pictures the desktop build's tools generate: all the browser
# build takes from it (it packs them).
assets: configure
	@$(OWN_JOBS) cmake --build $(BUILD) -j $(JOBS) --target arena_web_sounds arena_textures arena_menuart_pictures -- --no-print-directory

build: assets
	@$(OWN_JOBS) cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

play: build
	./$(BUILD)/arena

# The tests include the browser build's, so the browser build is made first.
# ctest runs one test more than there are cores: the browser test, which
# starts first (its COST), spends most of its minutes waiting for the pages'
# game seconds to pass (a sixth of a core on 2 cores), and the others fill
# the cores beside it.
# The desktop build and the browser build (its libraries first) go side by
# side: each has long stretches of one process (configure steps, the
# libraries' fetch, links), which the other fills.
test:
	@$(MAKE) --no-print-directory -j2 build web
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(TEST_JOBS)

# The browser build (scripts/web_build.sh): $(WEB_BUILD)/index.html, arena.js,
# arena.wasm and arena.data; its libraries are cached in ~/.cache/arena-web
# (scripts/web_libs.sh, which needs nothing of the desktop build).
web: assets web-libs
	@$(OWN_JOBS) JOBS=$(JOBS) bash scripts/web_build.sh $(WEB_BUILD) $(BUILD)

# Its lines, and last the cache folder.
web-libs: deps
	@$(OWN_JOBS) JOBS=$(JOBS) bash scripts/web_libs.sh

# The browser build at http://127.0.0.1:$(WEB_PORT)/ with the local
# promotion server's endpoints on the same origin.
web-serve: web build
	python3 scripts/web_serve.py --root $(WEB_BUILD) --promo $(BUILD)/arena-promo-server --port $(WEB_PORT)

bench: build
	@bash scripts/bench.sh $(BUILD)

# The whole tree with AddressSanitizer and UBSan (build type asan), and its tests.
asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=asan -DARENA_BENCH=OFF -DARENA_WERROR=$(WERROR) > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) -- --no-print-directory
	cd $(ASAN_BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS)

# The whole tree with ThreadSanitizer (build type tsan), and its tests (a
# report fails its test); the reports that come from inside system libraries
# are listed in scripts/tsan.supp, each with why.
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=tsan -DARENA_BENCH=OFF -DARENA_WERROR=$(WERROR) > /dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) -- --no-print-directory
	cd $(TSAN_BUILD) && TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp second_deadlock_stack=1 $(TSAN_OPTIONS)" \
	  ctest --output-on-failure -j $(JOBS)

# Every libFuzzer target (fuzz/Makefile) for FUZZ_SECONDS each, from its seed corpus.
fuzz: deps
	@$(MAKE) --no-print-directory -C fuzz run SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS)

# A played session from fresh progress, checked through its trace (scripts/qa.sh).
qa: build
	@bash scripts/qa.sh $(BUILD)

# The Debian package of the build: $(BUILD)/arena_<version>_amd64.deb
# (install: apt-get install ./$(BUILD)/arena_<version>_amd64.deb).
package: build
	cd $(BUILD) && cpack -G DEB

# clang-tidy with the checks of .clang-tidy over the game's sources.
# Its own configured tree, one file a compiler run, so that every source has
# its entry in compile_commands.json.
tidy: deps
	@cmake -S . -B $(BUILD)-tidy -DCMAKE_BUILD_TYPE=$(TYPE) -DARENA_UNITY=OFF > /dev/null
	run-clang-tidy-14 -quiet -p $(BUILD)-tidy '$(CURDIR)/src/'

clean:
	rm -rf $(BUILD) $(BUILD)-tidy $(ASAN_BUILD) $(TSAN_BUILD) $(WEB_BUILD) build-fuzz fuzz/build
