# A thin front for the CMake presets. Each target first installs the Debian packages that it needs.
NEED := cmake/need-packages cmake ninja-build g++
# The CPUs that this process may use, so that taskset and a container's CPU set are honoured: make test JOBS=4 for
# fewer.
ifndef JOBS
JOBS := $(shell nproc)
endif
CODE = $(shell find $(wildcard include src ProtectedInterfaces platform tests bench fuzz examples) -name '*.h' -o -name '*.cpp')
INCLUDES := -Iinclude -Iplatform/base/include -Iplatform/framework/include
MINGW := x86_64-w64-mingw32-g++-posix
FUZZ_SECONDS := 600
# One worker for every two of those CPUs. On a machine that others share, ask for fewer: make fuzz FUZZ_WORKERS=4.
FUZZ_WORKERS := $(shell echo $$(( ($(JOBS) + 1) / 2 )))
FUZZ_CORPUS := build/fuzz/corpus
FUZZ_FINDINGS := build/fuzz/findings
# Inputs on which the fuzzer once found a fault. `make test` runs them too, and `make fuzz` starts from them.
FUZZ_REGRESSIONS := fuzz/regressions
# The default, entropic schedule would spend more time than the library does. An input that takes more than 5 seconds
# or 1 GB is a finding, as is a crash, a leak or undefined behaviour, in the short run of `make check` as in `make fuzz`.
FUZZ_TIMEOUT := 5
FUZZER = build/fuzz/bin/geometry_fuzzer -max_len=400 -len_control=0 -entropic=0 -use_cmp=0 -timeout=$(FUZZ_TIMEOUT) \
  -rss_limit_mb=1024 -malloc_limit_mb=1024 -verbosity=0 -print_funcs=0 -print_final_stats=1

# $(call build,PRESET[,OPTIONS]) and $(call build-and-test,PRESET)
build = cmake --preset $(1) --log-level=WARNING >/dev/null && cmake --build --preset $(1) --parallel $(JOBS) $(2)
build-and-test = $(call build,$(1)) && ctest --preset $(1) -j $(JOBS)

.PHONY: demo test check check-format check-headers check-tidy check-sanitizers check-fuzz fuzz format windows bench clean
.NOTPARALLEL:

demo:
	@$(NEED) libgtest-dev
	$(call build,default,--target translator)
	build/default/bin/translator
	@echo "Shown: a knob's curves and surfaces, made in millimetres and read back by identifier through the" \
	  "exporter in centimetres, with no assertion report."

test:
	@$(NEED) libgtest-dev
	$(call build-and-test,default)

check: check-format check-headers check-tidy check-sanitizers check-fuzz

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

check-fuzz:
	@$(NEED) clang libclang-rt-dev
	$(call build,fuzz)
	$(FUZZER) -artifact_prefix=build/fuzz/ -runs=0 $(FUZZ_REGRESSIONS)
	$(FUZZER) -artifact_prefix=build/fuzz/ -seed=1 -runs=45000

# For example: make fuzz FUZZ_SECONDS=3600. Each run goes on from the corpus of the earlier ones. The workers keep going
# past a finding, and each finding is saved in build/fuzz/findings: keep a small one in fuzz/regressions once it is
# mended. The figures at the end give the inputs run ("#"), and the findings as oom/timeout/crash.
fuzz:
	@$(NEED) clang libclang-rt-dev
	$(call build,fuzz)
	mkdir -p $(FUZZ_CORPUS) $(FUZZ_FINDINGS)
	$(FUZZER) -fork=$(FUZZ_WORKERS) -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
	  -artifact_prefix=$(FUZZ_FINDINGS)/ -max_total_time=$(FUZZ_SECONDS) $(FUZZ_CORPUS) $(FUZZ_REGRESSIONS)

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
