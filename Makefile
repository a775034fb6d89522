# Convenience targets over ./dev, which installs what is missing and builds.
.PHONY: all build run test clean
all: build
build run test:
	./dev $@
clean:
	rm -rf build
