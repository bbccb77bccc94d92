# Tamsel: the two everyday commands are `make run` and `make test`.
# Both install what is missing first (Debian packages, scripts/install-deps.sh):
# `make run` only what the Linux program needs, `make test` everything.

# The three build trees are CMake presets (CMakePresets.json), built in
# build/<preset>; the targets here are thin aliases.
BUILD   := build
JOBS    ?= $(shell nproc)

.PHONY: help all deps deps-program linux windows-x86 windows-x64 sanitizers format test test-linux \
        test-windows run run-windows bench first-run screenshots dist clean

all: linux windows-x86 windows-x64

help:
	@echo 'make run           build the Linux program and start it'
	@echo 'make test          build every tree, run every test (native, Wine, sanitizers), make and check the packages'
	@echo 'make all           build the three trees: linux, windows-x86, windows-x64'
	@echo 'make linux | windows-x86 | windows-x64   build one tree (in build/<tree>)'
	@echo 'make sanitizers    build the ThreadSanitizer and AddressSanitizer trees'
	@echo 'make test-linux    the Linux tree'"'"'s tests (they run both Windows programs under Wine too)'
	@echo 'make test-windows  the Windows trees'"'"' tests under Wine'
	@echo 'make run-windows   start the 32-bit Windows program under Wine'
	@echo 'make bench         the archive writer'"'"'s and the plain copy'"'"'s benchmarks (root)'
	@echo 'make first-run     time from a clone to the first window of make run'
	@echo 'make screenshots   the README'"'"'s pictures, into docs/'
	@echo 'make dist          the release packages into dist/, each built twice and compared, then checked'
	@echo 'make format        format the C++ sources with clang-format'
	@echo 'make deps          install every Debian package the above need (deps-program: only make run'"'"'s)'
	@echo 'make clean         remove build/ and dist/'

deps:
	@scripts/install-deps.sh

deps-program:
	@scripts/install-deps.sh program

linux windows-x86 windows-x64: deps
	cmake --preset $@ -DTAMSEL_BUILD_TESTS=ON
	cmake --build --preset $@ -j $(JOBS)

# The archive and copy engines and their tests under ThreadSanitizer and
# under AddressSanitizer with the undefined-behaviour checks.
sanitizers: deps
	cmake --preset linux-tsan -DTAMSEL_BUILD_TESTS=ON
	cmake --build --preset linux-tsan -j $(JOBS)
	cmake --preset linux-asan -DTAMSEL_BUILD_TESTS=ON
	cmake --build --preset linux-asan -j $(JOBS)

# Formats every C++ source as .clang-format says.
format: deps
	git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format -i

# Every test, natively, under Wine and the engines' under the sanitizers,
# then the release packages made and checked; non-zero on any failure.
test: all sanitizers
	@rc=0; scripts/run-tests $(BUILD) $(JOBS) || rc=1; \
	 scripts/dist $(BUILD) || rc=1; exit $$rc

# The Linux tests also run the Windows programs of both trees under Wine.
test-linux: all
	@scripts/run-tests $(BUILD) $(JOBS) linux

test-windows: windows-x86 windows-x64
	@scripts/run-tests $(BUILD) $(JOBS) windows-x86 windows-x64

# The program alone, in the Linux tree: its tests and tools are left for
# `make test`, so a first `make run` is quick.
run: deps-program
	cmake --preset linux -DTAMSEL_BUILD_TESTS=OFF
	cmake --build --preset linux -j $(JOBS) --target tamsel
	@scripts/run-linux $(BUILD)/linux/bin

# The 32-bit program users get, under Wine.
run-windows: windows-x86
	@scripts/with-display scripts/wine-run $(BUILD)/windows-x86/bin/tamsel.exe

# The archive writer's benchmark, then the plain copy's (which mounts: root).
bench: linux
	@rc=0; scripts/bench $(BUILD)/linux/bin || rc=1; \
	 scripts/bench-copy $(BUILD)/linux/bin || rc=1; exit $$rc

# How long a new user waits: from cloning this repository to the window of
# its `make run` (with the packages installed: the program's, and the display
# tools the measurement uses).
first-run: deps
	@scripts/first-run

screenshots: linux windows-x64
	@scripts/screenshots $(BUILD)

# The release packages, each checked (lintian, appstreamcli, the exe's sections).
dist: windows-x86 linux
	@scripts/dist $(BUILD)

clean:
	rm -rf $(BUILD) dist
