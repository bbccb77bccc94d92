# Tamsel: the two everyday commands are `make run` and `make test`.
# Both install what is missing first (Debian packages, scripts/install-deps.sh).

# The three build trees are CMake presets (CMakePresets.json), built in
# build/<preset>; the targets here are thin aliases.
BUILD   := build
JOBS    ?= $(shell nproc)

.PHONY: all deps linux windows-x86 windows-x64 test test-linux test-windows \
        run run-windows bench screenshots dist clean

all: linux windows-x86 windows-x64

deps:
	@scripts/install-deps.sh

linux windows-x86 windows-x64: deps
	cmake --preset $@
	cmake --build --preset $@ -j $(JOBS)

# Every test, natively and under Wine; non-zero on any failure.
test: all
	@scripts/run-tests $(BUILD) $(JOBS)

# The Linux tests also run the Windows programs under Wine.
test-linux: linux windows-x64
	@scripts/run-tests $(BUILD) $(JOBS) linux

test-windows: windows-x64
	@scripts/run-tests $(BUILD) $(JOBS) windows-x64

run: linux
	@scripts/run-linux $(BUILD)/linux/bin

run-windows: windows-x64 windows-x86
	@scripts/with-display scripts/wine-run $(BUILD)/windows-x64/bin/tamsel.exe

bench: linux
	@scripts/bench $(BUILD)/linux/bin

screenshots: linux windows-x64
	@scripts/screenshots $(BUILD)

dist: windows-x86 linux
	@scripts/dist $(BUILD)

clean:
	rm -rf $(BUILD) dist
