# Convenience targets; everything is built with CMake into build/.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all run check clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: all
	./$(BUILD)/vexchess

check: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
