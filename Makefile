# The two commands of the README: `make run` and `make test`.  Plain `make`
# and `make run` build only the programs (build/nuvra, build/wnuvra) and what
# they link; `make test` builds everything, the test programs too.  Every
# target first installs what the build lacks.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DNUVRA_WERROR=ON
endif

.PHONY: all deps configure run test test-release test-asan tsan bench fuzz fuzz-deps clean

all: build/build.ninja
	cmake --build build -j $(JOBS) --target nuvra wnuvra

deps:
	@scripts/install-deps.sh

build/build.ninja: | deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build-asan/build.ninja: | deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNUVRA_SANITIZE=ON $(CMAKE_FLAGS)

build-tsan/build.ninja: | deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVRA_TSAN=ON $(CMAKE_FLAGS)

run: all
	build/nuvra

test: test-release test-asan tsan

test-release: build/build.ninja
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure --timeout 600 -j $(JOBS)

test-asan: build-asan/build.ninja
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure --timeout 600 -j $(JOBS)

# The parallel kernels' tests under ThreadSanitizer: the program and the test
# programs that hold them, and the cases whose names say they run at several
# thread counts.
TSAN_TARGETS ?= nuvra test_core test_datacmd test_tables
TSAN_TESTS ?= Threads|_threads|WorkPool
tsan: build-tsan/build.ninja
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TARGETS)
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
	  ctest --output-on-failure --timeout 900 -j $(JOBS) -R '$(TSAN_TESTS)'

bench: | deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUVRA_BENCH=ON -DNUVRA_TESTS=OFF
	cmake --build build-bench -j $(JOBS)

# Fuzzing: clang's libFuzzer with the sanitizers, every target for
# FUZZ_SECONDS in parallel with FUZZ_WORKERS processes each; FUZZ_FLAGS
# are further libFuzzer flags.
FUZZ_SECONDS ?= 600
FUZZ_WORKERS ?= 2
FUZZ_FLAGS ?=

fuzz-deps:
	@scripts/install-deps.sh fuzz

build-fuzz/build.ninja: | fuzz-deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DNUVRA_FUZZ=ON -DNUVRA_TESTS=OFF $(CMAKE_FLAGS)

fuzz: build-fuzz/build.ninja
	cmake --build build-fuzz -j $(JOBS)
	FUZZ_FLAGS="$(FUZZ_FLAGS)" tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_WORKERS)

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz
