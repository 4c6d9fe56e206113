# Wraps CMake: `make` builds a Release build into build/ (programs in build/bin/),
# `make test` builds and runs every test, `make demo` runs the suite on the bundled example.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test test-sanitize demo bench fuzz clean

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=ON >/dev/null
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

demo: build
	examples/demo.sh build/bin

# Benchmarks: a Release build of their own in build-bench/, each run in turn.
bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSUITE_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; "$$b" || exit 1; done

# Fuzzing with clang's libFuzzer: every target (or those in FUZZ_TARGETS) for FUZZ_SECONDS; the
# corpora in tests/fuzz/corpus/, which `make test` replays, are then minimised with what was found.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DSUITE_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build build-sanitize build-bench build-fuzz
