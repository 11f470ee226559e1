# Helpers shared by every component's CMakeLists.txt.

include(SolidraChecks)

set(SOLIDRA_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(SOLIDRA_WERROR)
  list(APPEND SOLIDRA_WARNINGS -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Sources silence some GCC-only warnings by name; typeid(*pointer) in
  # tests is meant to look at the object.
  list(APPEND SOLIDRA_WARNINGS -Wno-unknown-warning-option -Wno-potentially-evaluated-expression)
endif()
if(SOLIDRA_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A test fixture in an unnamed namespace is no hazard when its file shares a
  # batch with others; GCC warns as if the file were a header.
  list(APPEND SOLIDRA_WARNINGS -Wno-subobject-linkage)
endif()

include(SolidraAllocator)

# Libraries loaded by name at run time (the kernel library, the test plug-ins)
# export none of the archives they link: their copies keep their own state and
# neither interpose with nor are interposed by what the module exports.
set(SOLIDRA_LOADED_LIBRARY_LINK_OPTIONS -Wl,--exclude-libs,ALL)

# Components that make up the module Solidra; each one registers itself here.
set_property(GLOBAL PROPERTY SOLIDRA_MODULE_PARTS "")

# solidra_component(NAME
#   [SOURCES file...] [SOURCE_DIRS dir...]   sources, or folders globbed for *.cpp
#   [PUBLIC_INCLUDE dir...] [DEPENDS target...] [PRIVATE_DEPENDS target...]
#   [NOT_IN_MODULE])
# Builds a static, position-independent library. Unless NOT_IN_MODULE is given
# the library is also linked whole into the shared module Solidra, which
# exports what it declares: symbols keep default visibility (inline functions
# stay hidden), and -fno-semantic-interposition lets the compiler inline and
# optimise across functions as it would for hidden ones.
function(solidra_component name)
  cmake_parse_arguments(C "NOT_IN_MODULE" "" "SOURCES;SOURCE_DIRS;PUBLIC_INCLUDE;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  set(srcs ${C_SOURCES})
  foreach(d IN LISTS C_SOURCE_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_compile_options(${name} PRIVATE ${SOLIDRA_WARNINGS} ${SOLIDRA_FUZZ_COVERAGE} -fno-semantic-interposition)
  set_target_properties(${name} PROPERTIES VISIBILITY_INLINES_HIDDEN ON)
  if(C_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${C_PUBLIC_INCLUDE})
  endif()
  if(C_DEPENDS)
    target_link_libraries(${name} PUBLIC ${C_DEPENDS})
  endif()
  if(C_PRIVATE_DEPENDS)
    target_link_libraries(${name} PRIVATE ${C_PRIVATE_DEPENDS})
  endif()
  if(NOT C_NOT_IN_MODULE)
    set_property(GLOBAL APPEND PROPERTY SOLIDRA_MODULE_PARTS ${name})
  endif()
endfunction()

# Platform layers that keep process-wide or per-thread state (name-space
# stacks, message catalogs, registries, run-time classes, switches read
# once) are shared libraries of their own: the module and every host program
# link the same file, so each state exists once in a process. Each is
# installed beside the module.
set_property(GLOBAL PROPERTY SOLIDRA_PLATFORM_LIBRARIES "")

# solidra_platform_library(NAME OUTPUT_NAME file-name
#   [SOURCE_DIRS dir...] [PUBLIC_INCLUDE dir...] [DEPENDS target...]
#   [PRIVATE_DEPENDS target...] [PRIVATE_COPY archive-name [PRIVATE_COPY_DEPENDS target...]])
# Builds lib<file-name>.so as the target NAME, exporting what it declares
# (inline functions stay hidden). PRIVATE_COPY also makes a static archive
# of the same objects, for a library loaded by name that keeps a copy of its
# own (the kernel library) and links it with the options
# SOLIDRA_LOADED_LIBRARY_LINK_OPTIONS; PRIVATE_COPY_DEPENDS replaces DEPENDS for
# that archive (the private copies of the layers below), so that it never
# brings a shared platform library.
function(solidra_platform_library name)
  cmake_parse_arguments(C "" "OUTPUT_NAME;PRIVATE_COPY" "SOURCE_DIRS;PUBLIC_INCLUDE;DEPENDS;PRIVATE_DEPENDS;PRIVATE_COPY_DEPENDS"
    ${ARGN})
  set(srcs "")
  foreach(d IN LISTS C_SOURCE_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(C_PRIVATE_COPY)
    add_library(${name}_objects OBJECT ${srcs})
    set(targets ${name}_objects)
    add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
    add_library(${C_PRIVATE_COPY} STATIC $<TARGET_OBJECTS:${name}_objects>)
    list(APPEND targets ${name} ${C_PRIVATE_COPY})
  else()
    add_library(${name} SHARED ${srcs})
    set(targets ${name})
  endif()
  foreach(t IN LISTS targets)
    target_compile_options(${t} PRIVATE ${SOLIDRA_WARNINGS} ${SOLIDRA_FUZZ_COVERAGE} -fno-semantic-interposition)
    set_target_properties(${t} PROPERTIES VISIBILITY_INLINES_HIDDEN ON)
    if(C_PUBLIC_INCLUDE)
      target_include_directories(${t} PUBLIC ${C_PUBLIC_INCLUDE})
    endif()
    set(deps ${C_DEPENDS})
    if(t STREQUAL "${C_PRIVATE_COPY}" AND DEFINED C_PRIVATE_COPY_DEPENDS)
      set(deps ${C_PRIVATE_COPY_DEPENDS})
    endif()
    if(deps)
      target_link_libraries(${t} PUBLIC ${deps})
    endif()
    if(C_PRIVATE_DEPENDS)
      target_link_libraries(${t} PRIVATE ${C_PRIVATE_DEPENDS})
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${C_OUTPUT_NAME} INSTALL_RPATH "$ORIGIN")
  target_link_options(${name} PRIVATE ${SOLIDRA_NO_UNDEFINED_LINK_OPTIONS})
  set_property(GLOBAL APPEND PROPERTY SOLIDRA_PLATFORM_LIBRARIES ${name})
endfunction()

# Every test binary takes the test framework's headers from one precompiled
# header, made once by a small program of the same compile options (one per
# test binary would cost more than it saves).
function(solidra_test_precompiled_headers name)
  if(NOT TARGET solidra_test_pch)
    set(source ${CMAKE_BINARY_DIR}/solidra_test_pch.cpp)
    file(WRITE ${source} "// Owns the precompiled header of the test binaries.\n")
    add_executable(solidra_test_pch ${source})
    target_compile_options(solidra_test_pch PRIVATE ${SOLIDRA_WARNINGS})
    target_link_libraries(solidra_test_pch PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    target_precompile_headers(solidra_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${name} REUSE_FROM solidra_test_pch)
endfunction()

# solidra_test(NAME SOURCES file... [LIBS target...] [LABELS label...] [TIMEOUT seconds])
# One GoogleTest executable. Every test case becomes its own CTest test, and
# the binary is also run whole twice more: once in order ("NAME.whole") and
# three times shuffled with the seeds 1 to 3 ("NAME.shuffled"), both labelled
# "whole", so that a test that leaves process-wide state behind fails.
function(solidra_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${SOLIDRA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  solidra_use_allocator(${name})
  if(SOLIDRA_PRECOMPILED_HEADERS)
    solidra_test_precompiled_headers(${name})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${SOLIDRA_TEST_ENVIRONMENT}")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props})

  add_test(NAME ${name}.whole COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle --gtest_random_seed=1 --gtest_repeat=3
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  math(EXPR whole_timeout "${T_TIMEOUT} * 3")
  set(whole_labels whole ${T_LABELS})
  set_tests_properties(${name}.whole ${name}.shuffled PROPERTIES
    TIMEOUT ${whole_timeout} ENVIRONMENT "${SOLIDRA_TEST_ENVIRONMENT}" LABELS "${whole_labels}")
endfunction()
