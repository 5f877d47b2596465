# The README's commands. Each one installs what is missing first.
BUILD ?= build
TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

FUZZ_SECONDS ?= 60
ASAN_BUILD ?= build-asan

WEB_BUILD ?= build-web
WEB_PORT ?= 8080

.PHONY: deps configure build play test bench asan fuzz qa clean web web-serve

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

play: build
	./$(BUILD)/arena

# The tests include the browser build's, so the browser build is made first.
test: build web
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The browser build (scripts/web_build.sh): $(WEB_BUILD)/index.html, arena.js,
# arena.wasm and arena.data; its libraries are cached in ~/.cache/arena-web.
web: build
	@bash scripts/web_build.sh $(WEB_BUILD)

# The browser build at http://127.0.0.1:$(WEB_PORT)/ with the local
# promotion server's endpoints on the same origin.
web-serve: web
	python3 scripts/web_serve.py --root $(WEB_BUILD) --promo $(BUILD)/promo_server --port $(WEB_PORT)

bench: build
	@bash scripts/bench.sh $(BUILD)

# The whole tree with AddressSanitizer and UBSan (build type asan), and its tests.
asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=asan -DARENA_BENCH=OFF > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) -- --no-print-directory
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Every libFuzzer target (fuzz/Makefile) for FUZZ_SECONDS each, from its seed corpus.
fuzz: deps
	@$(MAKE) --no-print-directory -C fuzz run SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS)

# A played session from fresh progress, checked through its trace (scripts/qa.sh).
qa: build
	@bash scripts/qa.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) build-fuzz fuzz/build
