# The two set-up commands of the README, and the benchmarks.
JOBS := $(shell nproc)
BUILD := build
TEST_BUILD := build-test
BENCH_BUILD := build-bench
CLANG_BUILD := build-clang
# The compiler cache keys paths relative to the source root, so a fresh
# clone of the same commit elsewhere finds what this one compiled.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Tests that open a window get a virtual screen of their own. It must not
# reset when its last client leaves: a test connecting during the reset would
# find no screen and SDL would quietly pick its offscreen driver.
XVFB := xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
# The system's graphics libraries keep some memory for the life of the
# process; the sanitizer's leak check is told which.
LEAK_CHECK := LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0

.PHONY: all deps build run test test-clang golden bench clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRZ5_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target rz5 rz5-sim

run: build
	./$(BUILD)/rz5

test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRZ5_SANITIZE=ON -DRZ5_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	$(LEAK_CHECK) $(XVFB) ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)

# The same tests built by clang, without sanitizers: lockstep peers may use either compiler.
test-clang: deps
	cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRZ5_TESTS=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	$(XVFB) ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS)

# The reference pictures recorded again by the tests that compare them; GOLDEN_TESTS narrows the tests by name.
# Look at every picture recorded before committing it.
GOLDEN_TESTS ?= .
golden: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRZ5_SANITIZE=ON -DRZ5_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	RZ5_RECORD_GOLDEN=1 $(LEAK_CHECK) $(XVFB) ctest --test-dir $(TEST_BUILD) -R '$(GOLDEN_TESTS)' --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DRZ5_TESTS=OFF -DRZ5_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target rz5_bench
	./$(BENCH_BUILD)/bench/rz5_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(CLANG_BUILD)
