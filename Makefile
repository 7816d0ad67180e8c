# Convenience targets; everything is built with CMake into build/.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all configure run check clean

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

all: configure
	cmake --build $(BUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vexchess
	./$(BUILD)/vexchess

check: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
