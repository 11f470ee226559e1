# The general-purpose allocator of the programs this project builds.
#
# SOLIDRA_ALLOCATOR chooses what serves malloc, calloc and operator new in the
# executables (benchmarks, tests, example and analyzer programs):
#   system    glibc's allocator (the default)
#   mimalloc  Debian's libmimalloc-dev, 2 MiB pages where the system allows
#   jemalloc  Debian's libjemalloc-dev, transparent huge pages for its arenas
# The shared library Solidra never replaces malloc: a host program keeps its
# own allocator unless it links one itself. Sanitizer builds keep the system
# allocator, since the sanitizers replace malloc themselves.
#
# solidra_use_allocator(target) links the chosen allocator into an
# executable, together with a small object that applies its settings and
# answers which allocator serves the process (see ProcessAllocator.h).
set(SOLIDRA_ALLOCATOR "system" CACHE STRING "Allocator linked into the executables: system, mimalloc or jemalloc")
set_property(CACHE SOLIDRA_ALLOCATOR PROPERTY STRINGS system mimalloc jemalloc)

set(solidra_allocator ${SOLIDRA_ALLOCATOR})
if(NOT solidra_allocator MATCHES "^(system|mimalloc|jemalloc)$")
  message(FATAL_ERROR "SOLIDRA_ALLOCATOR must be system, mimalloc or jemalloc, not '${SOLIDRA_ALLOCATOR}'")
endif()
if(SOLIDRA_SANITIZE AND NOT solidra_allocator STREQUAL "system")
  message(STATUS "Allocator: system (the sanitizers replace malloc; SOLIDRA_ALLOCATOR=${SOLIDRA_ALLOCATOR} ignored)")
  set(solidra_allocator system)
endif()

add_library(solidra_allocator STATIC ${CMAKE_CURRENT_LIST_DIR}/allocator/ProcessAllocator.cpp)
target_include_directories(solidra_allocator PUBLIC ${CMAKE_CURRENT_LIST_DIR}/allocator)
target_compile_options(solidra_allocator PRIVATE ${SOLIDRA_WARNINGS})
if(solidra_allocator STREQUAL "mimalloc")
  find_path(SOLIDRA_MIMALLOC_INCLUDE mimalloc.h)
  find_library(SOLIDRA_MIMALLOC_LIBRARY NAMES mimalloc)
  if(NOT SOLIDRA_MIMALLOC_INCLUDE OR NOT SOLIDRA_MIMALLOC_LIBRARY)
    message(FATAL_ERROR "SOLIDRA_ALLOCATOR=mimalloc needs libmimalloc-dev (scripts/setup-packages.sh installs it)")
  endif()
  target_include_directories(solidra_allocator PRIVATE ${SOLIDRA_MIMALLOC_INCLUDE})
  target_compile_definitions(solidra_allocator PRIVATE SOLIDRA_ALLOCATOR_MIMALLOC)
  target_link_libraries(solidra_allocator PUBLIC ${SOLIDRA_MIMALLOC_LIBRARY})
elseif(solidra_allocator STREQUAL "jemalloc")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SOLIDRA_JEMALLOC jemalloc)
  if(NOT SOLIDRA_JEMALLOC_FOUND)
    message(FATAL_ERROR "SOLIDRA_ALLOCATOR=jemalloc needs libjemalloc-dev (scripts/setup-packages.sh installs it)")
  endif()
  find_library(SOLIDRA_JEMALLOC_LIBRARY NAMES jemalloc HINTS ${SOLIDRA_JEMALLOC_LIBRARY_DIRS})
  target_include_directories(solidra_allocator PRIVATE ${SOLIDRA_JEMALLOC_INCLUDE_DIRS})
  target_compile_definitions(solidra_allocator PRIVATE SOLIDRA_ALLOCATOR_JEMALLOC)
  target_link_libraries(solidra_allocator PUBLIC ${SOLIDRA_JEMALLOC_LIBRARY})
endif()
message(STATUS "Allocator of the executables: ${solidra_allocator}")

function(solidra_use_allocator target)
  # Linked whole so that the settings object is kept even where the program
  # calls nothing in it (jemalloc reads its settings from a variable there).
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,solidra_allocator>")
endfunction()
