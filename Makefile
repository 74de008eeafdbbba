# A thin front for the CMake presets. Each target first installs the Debian packages that it needs.
NEED := cmake/need-packages cmake ninja-build g++
JOBS := $(shell getconf _NPROCESSORS_ONLN)
CODE = $(shell find $(wildcard include src ProtectedInterfaces platform tests bench fuzz examples) -name '*.h' -o -name '*.cpp')
INCLUDES := -Iinclude -Iplatform/base/include -Iplatform/framework/include
MINGW := x86_64-w64-mingw32-g++-posix

# $(call build,PRESET[,OPTIONS]) and $(call build-and-test,PRESET)
build = cmake --preset $(1) --log-level=WARNING >/dev/null && cmake --build --preset $(1) $(2)
build-and-test = $(call build,$(1)) && ctest --preset $(1) -j $(JOBS)

.PHONY: demo test check check-format check-headers check-tidy check-sanitizers format windows bench clean
.NOTPARALLEL:

demo:
	@$(NEED) libgtest-dev
	$(call build,default,--target translator)
	build/default/bin/translator

test:
	@$(NEED) libgtest-dev
	$(call build-and-test,default)

check: check-format check-headers check-tidy check-sanitizers

check-format:
	@$(NEED) clang-format
	@clang-format --dry-run --Werror $(CODE)

# Every installed header compiles on its own.
check-headers:
	@$(NEED) clang
	find include platform/*/include -name '*.h' | xargs -P $(JOBS) -I {} clang++ -std=c++20 -Wall -Wextra -Werror \
	  -fsyntax-only $(INCLUDES) -include {} -x c++ /dev/null

check-tidy:
	@$(NEED) clang clang-tidy
	find src platform examples -name '*.cpp' | xargs -P $(JOBS) -I {} clang-tidy --quiet {} -- -std=c++20 $(INCLUDES) \
	  -Isrc -IProtectedInterfaces -fno-caret-diagnostics

check-sanitizers:
	@$(NEED) libgtest-dev clang libclang-rt-dev
	$(call build-and-test,asan)
	$(call build-and-test,tsan)

format:
	@$(NEED) clang-format
	@clang-format -i $(CODE)

windows:
	@$(NEED) g++-mingw-w64-x86-64-posix wine wine64
	$(call build,windows)
	for dll in libstdc++-6 libgcc_s_seh-1 libwinpthread-1; do cp "$$($(MINGW) -print-file-name=$$dll.dll)" build/windows/bin; done
	WINEPREFIX="$(CURDIR)/build/windows/wine" WINEDEBUG=-all wine build/windows/bin/translator.exe

# The two settings stop glibc from handing large blocks back to the system after every round, which would have the
# largest sizes measure page faults.
bench:
	@$(NEED) libgtest-dev libbenchmark-dev
	$(call build,default,--target geometry_bench)
	MALLOC_TRIM_THRESHOLD_=1000000000 MALLOC_MMAP_THRESHOLD_=1000000000 \
	  build/default/bin/geometry_bench --benchmark_min_time=0.1

clean:
	rm -rf build
