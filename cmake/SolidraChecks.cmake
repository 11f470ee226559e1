# Build options of the checks: sanitizers, fuzz targets, whole-binary test
# runs, and the unity build and precompiled headers that keep builds short.

option(SOLIDRA_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SOLIDRA_FUZZ "Build the fuzz targets under fuzz/ (needs clang and its libFuzzer runtime)" OFF)
option(SOLIDRA_UNITY_BUILD "Compile the sources of each target in batches (unity build)" ON)
set(SOLIDRA_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per batch of the unity build")
option(SOLIDRA_PRECOMPILED_HEADERS "Precompile the test framework's headers for the test binaries" ON)

# The unity build batches the sources of every target made after this point.
# A source that cannot share a batch sets SKIP_UNITY_BUILD_INCLUSION.
set(CMAKE_UNITY_BUILD ${SOLIDRA_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${SOLIDRA_UNITY_BATCH_SIZE})

# ccache caches a compilation that uses a precompiled header only when told
# to overlook the header's time stamps and predefined macros.
if(SOLIDRA_PRECOMPILED_HEADERS AND CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
endif()

# Shared objects are linked with every symbol resolved, except under the
# sanitizers, whose runtime the executable brings.
set(SOLIDRA_NO_UNDEFINED_LINK_OPTIONS -Wl,--no-undefined)

# Environment of every test run: where the libraries loaded by name are, and
# under the sanitizers how they report.
set(SOLIDRA_TEST_ENVIRONMENT "SOLIDRA_LIBRARY_PATH=${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")

if(SOLIDRA_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitizers})
  add_link_options(-fsanitize=address,undefined)
  set(SOLIDRA_NO_UNDEFINED_LINK_OPTIONS "")
  # Leaks are checked; the suppressions cover only leaks inside OpenCASCADE
  # and system libraries (see the file).
  set(SOLIDRA_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/../scripts/sanitizers/lsan-suppressions.txt)
  set(SOLIDRA_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:strict_string_checks=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${SOLIDRA_LSAN_SUPPRESSIONS}:print_suppressions=0")
  list(APPEND SOLIDRA_TEST_ENVIRONMENT ${SOLIDRA_SANITIZER_ENVIRONMENT})
endif()

if(SOLIDRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SOLIDRA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  # Coverage for the fuzzer in every library and in the fuzz targets, so that
  # it finds its way into the code it calls; the test binaries, examples and
  # test plug-ins go without, which keeps the sanitizer build shorter.
  set(SOLIDRA_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
else()
  set(SOLIDRA_FUZZ_COVERAGE "")
endif()

# solidra_fuzzer(NAME SOURCE library...)
# A libFuzzer target of one source, linked with the libraries it reads with.
# It is built beside the kernel library, which it may load by name.
function(solidra_fuzzer name source)
  foreach(lib IN LISTS ARGN)
    if(NOT TARGET ${lib})
      return() # a component it needs is left out of this build (SOLIDRA_ONLY)
    endif()
  endforeach()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${SOLIDRA_WARNINGS} ${SOLIDRA_FUZZ_COVERAGE})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE fuzz_support ${ARGN})
  if(TARGET Brixel)
    add_dependencies(${name} Brixel)
  endif()
endfunction()
