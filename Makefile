# The two set-up commands of the README, and the benchmarks.
JOBS := $(shell nproc)
BUILD := build
TEST_BUILD := build-test

.PHONY: all deps build run test bench clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRZ5_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target rz5

run: build
	./$(BUILD)/rz5

test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRZ5_SANITIZE=ON -DRZ5_TESTS=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DRZ5_TESTS=OFF -DRZ5_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target rz5_bench
	./$(BUILD)/bench/rz5_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
