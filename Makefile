# The two commands of the README: `make run` and `make test`.
.PHONY: run test test-gtk4 soak package deps build-asan build-release format format-check bench fuzz build-fuzz clean

JOBS ?= $(shell nproc)

deps:
	@./scripts/install-deps.sh

# Builds and starts Vorlix against the bundled demo panel.
run: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target vorlix vorlix-demo
	@./scripts/run-demo.sh build/release

# Builds the sanitizer preset and runs every test (unit and end to end), then
# the GTK 4 backend's sanitizer build (build/asan-gtk4): the unit tests that
# link the backend and the end-to-end suites listed in tests/CMakeLists.txt
# (ctest entries e2e-gtk4.*; the others carry the label gtk4-full), then
# every fuzz target once over its seed corpus (regression, not fuzzing).
test: deps build-fuzz
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@cmake --preset asan-gtk4 >/dev/null
	@cmake --build --preset asan-gtk4 -j $(JOBS)
	@ctest --preset asan --output-junit $(CURDIR)/build/asan/junit.xml; status=$$?; \
	  python3 scripts/test-summary.py build/asan/junit.xml; \
	  ctest --preset asan-gtk4 --output-junit $(CURDIR)/build/asan-gtk4/junit.xml || status=1; \
	  python3 scripts/test-summary.py build/asan-gtk4/junit.xml; \
	  ctest --preset fuzz || status=1; exit $$status

# The whole end-to-end suite against the GTK 4 backend, the suites `test`
# leaves out included (docs/building.md says which pass). Long: not part of
# `test`.
test-gtk4: deps
	@cmake --preset asan-gtk4 >/dev/null
	@cmake --build --preset asan-gtk4 -j $(JOBS)
	@ctest --preset asan-gtk4-e2e --output-junit $(CURDIR)/build/asan-gtk4/junit-e2e.xml; status=$$?; \
	  python3 scripts/test-summary.py build/asan-gtk4/junit-e2e.xml; exit $$status

# The soak: 100,000 mixed calls from the panel in the real web view, with
# reloads and content-process kills, while the UI process's memory, file
# descriptors and threads are watched (tests/e2e/soak_calls.py). Not part of
# `test`. SOAK_CALLS=N for a shorter run. It runs twice: on the release build,
# whose resident set is the one that ships and is judged, and on the
# sanitizer build, which catches lifetime faults (its allocator's resident
# set is printed only).
SOAK_CALLS ?= 100000
soak: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@VORLIX_SOAK_CALLS=$(SOAK_CALLS) ctest --test-dir build/release -C soak -L soak --output-on-failure -V
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@VORLIX_SOAK_CALLS=$(SOAK_CALLS) ctest --test-dir build/asan -C soak -L soak --output-on-failure -V

# The fuzz targets (clang, libFuzzer, ASan + UBSan) in build/fuzz.
build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

# Fuzzes each target in turn for SECONDS seconds (one at a time); RUNS=N also
# stops each after N executions, and TARGETS="a b" picks targets.
SECONDS ?= 60
fuzz: build-fuzz
	@RUNS=$(RUNS) ./scripts/run-fuzz.sh build/fuzz $(SECONDS) $(TARGETS)

# Builds the .deb in build/package (release build, no tests; the panel URL is
# the VORLIX_PANEL_URL cache setting, see docs/packaging.md) and runs the
# packager's checks on it. TOOLKIT=gtk4 packages the GTK 4 build instead, in
# build/package-gtk4 (preset package-gtk4); its Depends names GTK 4 and
# WebKitGTK 6.0, as dpkg-shlibdeps reads them from what it links.
# VORLIX_DEVELOPER_TOOLS=ON (on the command line or in the environment)
# reaches the configure step, which refuses it.
TOOLKIT ?= gtk3
PACKAGE_PRESET = $(if $(filter gtk4,$(TOOLKIT)),package-gtk4,package)
package: deps
	@case "$(TOOLKIT)" in gtk3|gtk4) ;; *) echo "make package: TOOLKIT must be gtk3 or gtk4, not '$(TOOLKIT)'" >&2; exit 2;; esac
	@cmake --preset $(PACKAGE_PRESET) $(if $(VORLIX_DEVELOPER_TOOLS),-DVORLIX_DEVELOPER_TOOLS=$(VORLIX_DEVELOPER_TOOLS)) >/dev/null
	@cmake --build --preset $(PACKAGE_PRESET) -j $(JOBS)
	@cd build/$(PACKAGE_PRESET) && cpack
	@./packaging/check-deb.sh "$$(ls -t build/$(PACKAGE_PRESET)/vorlix_*.deb | head -n1)"

# The bench: Vorlix against the bare engine (table in build/bench/bench.md).
bench: deps
	@./scripts/run-bench.sh build/bench $(if $(RUNS),--runs $(RUNS))

SOURCES = $(shell git ls-files '*.cpp' '*.hpp')

format:
	@clang-format -i $(SOURCES)

# Formatting, then the naming rules of .clang-tidy (scripts/check-naming.sh).
format-check:
	@clang-format --dry-run --Werror $(SOURCES)
	@./scripts/check-naming.sh

clean:
	rm -rf build
