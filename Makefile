# The two entry points of the project. Both install what is missing first,
# so a fresh Debian machine needs nothing but `make play` or `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: play test build deps bench clean

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@tools/play.sh $(BUILD)/hopvault $(ARGS)

test: build
	@cd $(BUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --no-tests=error --output-on-failure -j $(JOBS)

bench: build
	@tools/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD)
