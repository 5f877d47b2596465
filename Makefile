# The README's commands. Each one installs what is missing first.
BUILD ?= build
TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

FUZZ_SECONDS ?= 60
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan

.PHONY: deps configure build play test bench asan tsan fuzz qa clean

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

play: build
	./$(BUILD)/arena

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@bash scripts/bench.sh $(BUILD)

# The whole tree with AddressSanitizer and UBSan (build type asan), and its tests.
asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=asan -DARENA_BENCH=OFF > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) -- --no-print-directory
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole tree with ThreadSanitizer (build type tsan), and its tests (a
# report fails its test); the reports that come from inside system libraries
# are listed in scripts/tsan.supp, each with why.
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=tsan -DARENA_BENCH=OFF > /dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) -- --no-print-directory
	cd $(TSAN_BUILD) && TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp second_deadlock_stack=1 $(TSAN_OPTIONS)" \
	  ctest --output-on-failure -j $(JOBS)

# Every libFuzzer target (fuzz/Makefile) for FUZZ_SECONDS each, from its seed corpus.
fuzz: deps
	@$(MAKE) --no-print-directory -C fuzz run SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS)

# A played session from fresh progress, checked through its trace (scripts/qa.sh).
qa: build
	@bash scripts/qa.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-fuzz fuzz/build
