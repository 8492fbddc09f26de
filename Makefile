# make run   builds everything and plays the bundled demo game
# make test  builds everything and runs every test
# Both install the Debian packages they need when they are missing: among
# them SDL2 for the window, the X core fonts that SDL's message boxes draw
# Japanese with, and Xvfb, xdotool, ImageMagick and a window manager with
# wmctrl (to maximise a window) for the window tests.

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
PACKAGES   := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev \
              libbenchmark-dev libpng-dev lua5.4 libsdl2-dev libx11-dev \
              libfreetype-dev libfontconfig-dev fonts-ipafont libimgui-dev \
              libfluidsynth-dev timgm6mb-soundfont libavformat-dev libavcodec-dev \
              libswscale-dev libswresample-dev libavutil-dev \
              xfonts-base xvfb xdotool imagemagick openbox wmctrl \
              xserver-xephyr x11-xserver-utils
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build test run bench clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get install -y $$missing || { $(SUDO) apt-get update && $(SUDO) apt-get install -y $$missing; }; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/korvex $(BUILD)/demo

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b || exit 1; done
	@if command -v valgrind >/dev/null; then echo "== bench/interpreter_instructions.sh"; \
	  bench/interpreter_instructions.sh $(BUILD); fi
	@echo "== bench/startup_time.sh"; bench/startup_time.sh $(BUILD)

clean:
	rm -rf $(BUILD)
