# Thin wrapper over CMake. `make run` and `make test` install what is
# missing (Debian 12, as root or with sudo), configure, build, then start the
# simulator or run the whole test suite.

BUILD     ?= build
TYPE      ?= RelWithDebInfo
JOBS      ?= $(shell nproc)
DEPS      := cmake g++ make pkg-config qtbase5-dev libgl-dev libgl1-mesa-dri xvfb xauth fonts-dejavu-core
CTEST_ARGS ?=

.PHONY: all deps build run test clean

all: build

deps:
	@missing=""; for p in $(DEPS) $(EXTRA_DEPS); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	  $$sudo apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/vintorel

# GUI and GL tests need an X display: use the user's, or a private Xvfb.
test: build
	@if [ -n "$$DISPLAY" ]; then \
	  cd $(BUILD) && timeout 3000 ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS); \
	else \
	  xvfb-run -a -s "-screen 0 1600x1000x24" timeout 3000 ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(CTEST_ARGS); \
	fi

clean:
	rm -rf $(BUILD)
