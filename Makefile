# Two set-up commands: `make run` and `make test`. Both install what is missing first.
GEN := -G Ninja
RELEASE := build/release
TEST := build/test
BENCH := build/bench
# make install: PREFIX=/usr, DESTDIR=/staging as usual.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps deps-build run test bench build install package format clean

all: build

# Everything the tests and benchmarks need; deps-build only what building, installing
# and packaging need.
deps:
	@scripts/install-deps

deps-build:
	@scripts/install-deps --build-only

build: deps-build
	@cmake -S . -B $(RELEASE) $(GEN) -DCMAKE_BUILD_TYPE=Release -DTQR_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE)

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(RELEASE) --prefix "$(PREFIX)"

# A Debian package of the programs and the manual page, in $(RELEASE).
package: build
	@cd $(RELEASE) && cpack -G DEB

run: deps build
	@$(RELEASE)/tqr7400-sim

test: deps
	@cmake -S . -B $(TEST) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DTQR_SANITIZE=ON >/dev/null
	@cmake --build $(TEST)
	@cd $(TEST) && ctest --output-on-failure -j2

bench: deps
	@cmake -S . -B $(BENCH) $(GEN) -DCMAKE_BUILD_TYPE=Release -DTQR_TESTS=OFF -DTQR_BENCH=ON >/dev/null
	@cmake --build $(BENCH)
	@bench/run-all $(BENCH)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build
