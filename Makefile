# The two entry points of the project. Both install what is missing first,
# so a fresh Debian machine needs nothing but `make play` or `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
# WERROR=ON: warnings fail the build (CI). Another compiler goes in its own
# build folder: CC=clang-16 CXX=clang++-16 make test BUILD=build-clang
WERROR ?= OFF

.PHONY: play test build deps bench bench-server server server-cluster sanitize clean

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOPVAULT_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The game alone, started in a window (tools/play.sh says what it does with no display).
play: deps
	@tools/play.sh $(BUILD) $(JOBS) $(WERROR) $(ARGS)

test: build
	@cd $(BUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --no-tests=error --output-on-failure -j $(JOBS)

# SHORT=1: a minute's form of it, without a window (CI).
bench: build
	@tools/bench.sh $(BUILD) $(if $(SHORT),short)

# The account and cloud-save backend on https://127.0.0.1:8443, with its
# SQLite database and a self-signed certificate in $(BUILD)/server-data.
server: build
	@mkdir -p $(BUILD)/server-data
	@$(BUILD)/server/hopvault-server --data-dir $(BUILD)/server-data $(ARGS)

bench-server: build
	@tools/bench-server.sh $(BUILD)

# nginx terminating TLS over 1, 2 and 4 server processes on one PostgreSQL,
# as server/deploy/ ships it, measured through the edge (KEEP=1 keeps it up).
server-cluster: build
	@tools/server-cluster.sh $(BUILD)

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer, in
# a build folder of its own (slower; not part of `make test`), then every
# shipped replay to 600 frames past its last input, with snapshots.
SANITIZE_BUILD ?= build-sanitize
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
	  ctest --no-tests=error --output-on-failure -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 tools/replay-sweep.sh $(SANITIZE_BUILD) $(JOBS)

# The level loader, the scene list and the input-script parser under libFuzzer
# (clang 16, with AddressSanitizer and UndefinedBehaviorSanitizer) for SECONDS
# seconds each, side by side, seeded with the shipped files. An input that
# fails is kept in tests/fuzz-regressions/, which the tests replay.
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOPVAULT_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target FuzzLevelFile FuzzSceneList FuzzInputScript
	@tools/fuzz/run.sh $(FUZZ_BUILD) $(SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
