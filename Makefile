# The two commands of a fresh machine: `make demo` and `make check`.
# Everything else here is for development; see README.md.

BUILD        ?= build
BUILD_ASAN   ?= build-asan
BUILD_TSAN   ?= build-tsan
BUILD_FUZZ   ?= build-fuzz
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 20
CMAKE_FLAGS  ?=

CONFIGURE = cmake -S . -G Ninja -Wno-dev

.PHONY: demo check check-sanitize check-tsan fuzz build package bootstrap format format-check tidy clean

bootstrap:
	@./scripts/bootstrap

$(BUILD)/build.ninja: | bootstrap
	$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@./scripts/demo $(BUILD)

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package: $(BUILD)/package/glide_<version>_amd64.deb (cmake --install's layout
# below /usr, the libraries it needs from dpkg-shlibdeps).
package: build
	cd $(BUILD) && cpack -G DEB

# AddressSanitizer and UndefinedBehaviorSanitizer over every test of the code (no benchmarks,
# no tools the tests do not run; the package's checks run in `make check`).
check-sanitize: bootstrap
	$(CONFIGURE) -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DGLIDE_SANITIZE=address,undefined \
		-DGLIDE_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
		-LE packaging

# ThreadSanitizer over the tests of threaded code (label "threads") only.
check-tsan: bootstrap
	$(CONFIGURE) -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=Debug -DGLIDE_SANITIZE=thread \
		-DGLIDE_BUILD_BENCH=OFF -DGLIDE_BUILD_GUI=OFF -DGLIDE_TEST_LABELS=threads $(CMAKE_FLAGS)
	cmake --build $(BUILD_TSAN) -j $(JOBS)
	cd $(BUILD_TSAN) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L threads

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS. -O1: clang 14
# crashes on some of our sources with -O2 -g and all three sanitizers at once.
fuzz: bootstrap
	CC=clang CXX=clang++ $(CONFIGURE) -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
		-DGLIDE_BUILD_FUZZ=ON -DGLIDE_BUILD_TESTS=OFF -DGLIDE_BUILD_BENCH=OFF \
		-DGLIDE_BUILD_GUI=OFF -DGLIDE_BUILD_TOOLS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	./scripts/run-fuzzers $(BUILD_FUZZ) $(FUZZ_SECONDS)

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

format-check:
	git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

tidy: build
	git ls-files 'src/*.cpp' | xargs clang-tidy -p $(BUILD) --quiet

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN) $(BUILD_FUZZ)
