# The front door. Everything here calls scripts/ and CMake; see README.md.
#   make run [DOC=file.kvx] [SHOT=path.png]   build and start korvex.exe under Wine
#   make test                                  build the trees, run every test (fuzzers briefly)
#   make build | bench | fuzz [FUZZ_SECONDS=n] [FUZZ_JOBS=n] | screenshots | clean

BUILD      ?= build
HOST_BUILD ?= build-host
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
DOC        ?=
SHOT       ?= $(BUILD)/screenshot-main.png
FUZZ_SECONDS ?= 60
FUZZ_JOBS  ?= 1

.PHONY: all deps build build-win build-host build-fuzz build-bench run test bench fuzz screenshots clean

all: build

deps:
	@scripts/install-deps

build-win: deps
	cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
	cmake --build $(BUILD) -j $(JOBS)

build-host: deps
	cmake -S . -B $(HOST_BUILD)
	cmake --build $(HOST_BUILD) -j $(JOBS)

# libFuzzer targets need clang: a tree of their own.
build-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVEX_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Native benchmarks are measured without sanitizers, optimised.
build-bench: deps
	cmake -S . -B $(BENCH_BUILD) -DKORVEX_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS)

build: build-win build-host

run: build-win
	scripts/run-korvex $(BUILD)/korvex.exe "$(SHOT)" $(DOC)

# The three trees' tests run at the same time: the win tree's on the console
# as they finish, the host and fuzz trees' into a log each (ctest.log in the
# tree), shown whole once the win tree is done. Every tree runs to its end
# even when another has failures; make fails if any did. The fuzz tree's
# tests are short libFuzzer runs of each target. Each win and e2e test has a
# display, prefix and print queue of its own, so ctest runs them side by side.
# Not as root the print queue is the system's one, shared by every test: the
# win tree's tests then run one at a time (WIN_TEST_JOBS).
TEST_JOBS ?= $(JOBS)
WIN_TEST_JOBS ?= $(if $(filter 0,$(shell id -u)),$(TEST_JOBS),1)

test: build build-fuzz
	@status=0; \
	(cd $(HOST_BUILD) && ctest -j $(TEST_JOBS) --output-on-failure) >$(HOST_BUILD)/ctest.log 2>&1 & host=$$!; \
	(cd $(FUZZ_BUILD) && ctest -j 4 --output-on-failure) >$(FUZZ_BUILD)/ctest.log 2>&1 & fuzz=$$!; \
	echo "== $(BUILD): win and e2e tests"; \
	(cd $(BUILD) && ctest -j $(WIN_TEST_JOBS) --output-on-failure) || status=1; \
	wait $$host || status=1; echo "== $(HOST_BUILD): host tests"; cat $(HOST_BUILD)/ctest.log; \
	wait $$fuzz || status=1; echo "== $(FUZZ_BUILD): fuzz runs"; cat $(FUZZ_BUILD)/ctest.log; \
	exit $$status

bench: build-win build-bench
	scripts/run-bench $(BENCH_BUILD) $(BUILD)

fuzz: build-fuzz
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The README's pictures, from the program as built.
screenshots: build-win
	scripts/remake-screenshots $(BUILD)

clean:
	rm -rf $(BUILD) $(HOST_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
