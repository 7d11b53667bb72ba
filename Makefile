# The whole set-up on a fresh Debian 12 machine:
#   make play   installs what is missing, builds, builds the demo game and plays it
#   make test   installs what is missing, builds (release and sanitizers) and runs every test
JOBS ?= $(shell nproc)
BUILD ?= build
DEMO := $(BUILD)/demo-game
DISC := $(BUILD)/demo-disc

.PHONY: all deps build play play-en demo-en test test-release test-asan test-tsan test-fuzz bench demo demo-disc install-demo clean

all: build

deps:
	@./tools/deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	ninja -C $(BUILD) -j $(JOBS)

demo: build
	./tools/build-demo.sh $(BUILD)/bin $(DEMO)

# the demo's install disc: a folder and its ISO image (docs/install.md)
demo-disc: demo
	./tools/build-demo-disc.sh $(BUILD)/bin $(DEMO) $(DISC) $(DISC).iso

# installs the demo game from the disc image alone into the mapped C: drive and starts it
install-demo: demo-disc
	./tools/install-demo.sh $(BUILD)/bin $(DISC).iso $(BUILD)/install-demo

play: demo
	./tools/play-demo.sh $(BUILD)/bin $(DEMO) $(BUILD)/play

# the demo in English: its scenarios with demo/po/en.po imported
demo-en: build
	./tools/build-demo.sh $(BUILD)/bin $(DEMO)-en demo/po/en.po

play-en: demo-en
	./tools/play-demo.sh $(BUILD)/bin $(DEMO)-en $(BUILD)/play-en

build-asan/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address,undefined

build-tsan/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=thread

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps build-asan/build.ninja
	ninja -C build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j $(JOBS)

test-tsan: deps build-tsan/build.ninja
	ninja -C build-tsan -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tools/tsan.supp" ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -LE 'pixel-heavy|window-manager'

build-fuzz/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON -DQV_WITH_SDL=OFF

# Every parser of outside files, fuzzed for FUZZ_SECONDS each (side by side),
# from seeds made of the demo's files
FUZZ_SECONDS ?= 30
test-fuzz: deps build-fuzz/build.ninja demo
	ninja -C build-fuzz -j $(JOBS)
	./tools/fuzz-seeds.sh $(BUILD)/bin $(DEMO) build-fuzz/seeds
	JOBS=$(JOBS) ./tools/run-fuzzers.sh build-fuzz/bin $(FUZZ_SECONDS) build-fuzz/seeds $(DEMO)

# every build's tests; the whole logs go to $(BUILD)/test-logs, the summary to the terminal
test:
	@./tools/run-tests.sh $(JOBS) $(BUILD)/test-logs

bench: demo
	$(BUILD)/bin/qv_bench
	./bench/window_cpu.sh $(BUILD)/bin 10
	./bench/window_cpu.sh $(BUILD)/bin 10 save
	./bench/window_cpu.sh $(BUILD)/bin 10 config
	./bench/window_cpu.sh $(BUILD)/bin 10 halt

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
