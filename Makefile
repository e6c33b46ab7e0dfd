# Short commands over CMake and Ninja. `make run` builds and starts the game; `make test` builds and runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build run test test-sanitize fuzz bench clean

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@ninja -C $(BUILD) -j $(JOBS)

# Plays the demo script on a new demo world of Ashenvael: the demo is a new player's first minute,
# so each run starts it afresh.
run: build
	rm -rf $(BUILD)/demo-world
	./$(BUILD)/app/quorvane play --game Ashenvael --world $(BUILD)/demo-world --script app/demo.script

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

# Every test (engine, shell, both games, app) under AddressSanitizer and UndefinedBehaviorSanitizer,
# with debug information kept to line tables: enough for the reports' file and line.
test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DQV_SANITIZE=ON -DQV_FULL_DEBUG_INFO=OFF -DQV_BUILD_BENCH=OFF >/dev/null
	@ninja -C $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure

# Each libFuzzer harness of fuzz/ for FUZZ_SECONDS (built with clang in build-fuzz).
FUZZ_SECONDS ?= 20
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/bench/qv_bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
