# The README's commands. Each installs the Debian packages it is missing, then prints one line per
# stage; a stage's full output is in a log under build/ and is shown when the stage fails.
#   make run    the game alone, optimised (build/release), then starts it
#   make build  every target (build/default); make test: then every test
#   make deb    the Debian package (build/deb/quarrix_<version>-1_amd64.deb); the same bytes from
#               every build of one commit (cpack under umask 022: the .deb's members carry the mode)

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
STEP = scripts/step.sh

.PHONY: all run build test deb asan clean

all: build

run:
	@scripts/setup-deps.sh run
	@$(STEP) "configure (release preset)" build/release-configure.log cmake --preset release
	@$(STEP) "build the game" build/release-build.log cmake --build build/release -j $(JOBS) --target quarrix
	@echo "run: build/release/quarrix"
	@exec build/release/quarrix

build:
	@scripts/setup-deps.sh test
	@$(STEP) "configure (default preset)" build/default-configure.log cmake --preset default
	@$(STEP) "build everything" build/default-build.log cmake --build build/default -j $(JOBS)

test: build
	@$(STEP) "test (every test in build/default)" build/default-test.log \
		sh -c 'cd build/default && ctest --output-on-failure -j $(JOBS)'
	@grep "tests passed" build/default-test.log

deb:
	@scripts/setup-deps.sh deb
	@$(STEP) "configure (deb preset)" build/deb-configure.log cmake --preset deb
	@$(STEP) "build" build/deb-build.log cmake --build build/deb -j $(JOBS)
	@$(STEP) "package" build/deb-package.log sh -c 'umask 022 && exec cpack --preset deb'
	@sed -n 's/^CPack: - package: \(.*\) generated\.$$/deb: \1/p' build/deb-package.log

asan:
	@scripts/setup-deps.sh test
	@$(STEP) "configure (asan preset)" build/asan-configure.log cmake --preset asan
	@$(STEP) "build everything" build/asan-build.log cmake --build build/asan -j $(JOBS)
	@$(STEP) "test (every test in build/asan)" build/asan-test.log \
		sh -c 'cd build/asan && ctest --output-on-failure -j $(JOBS)'
	@grep "tests passed" build/asan-test.log

clean:
	rm -rf build
