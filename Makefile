# Convenience targets; everything is built with CMake into build/.
BUILD ?= build
JOBS ?= $(shell nproc)
# Where install puts the program (games/), its manual page and the README; DESTDIR is
# put in front of every path, for staged installs.
PREFIX ?= /usr/local
DESTDIR ?=

# What install puts there, relative to the prefix (the install rules in CMakeLists.txt).
INSTALLED = games/vexchess share/man/man6/vexchess.6 share/doc/vexchess/README.md

.PHONY: all configure run check clean install uninstall

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

all: configure
	cmake --build $(BUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vexchess
	./$(BUILD)/vexchess

check: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: configure
	cmake --build $(BUILD) -j $(JOBS) --target vexchess
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

uninstall:
	for f in $(INSTALLED); do rm -f "$(DESTDIR)$(PREFIX)/$$f"; done
	rmdir "$(DESTDIR)$(PREFIX)/share/doc/vexchess" 2>/dev/null || true

clean:
	rm -rf $(BUILD)
