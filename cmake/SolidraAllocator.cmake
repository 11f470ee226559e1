# The general-purpose allocator of the programs this project builds.
#
# SOLIDRA_ALLOCATOR chooses what serves malloc, calloc and operator new in the
# executables (benchmarks, tests, example and analyzer programs):
#   mimalloc  Debian's libmimalloc-dev, 2 MiB pages where the system allows
#             (the default: the geometry core gains most from it)
#   system    glibc's allocator
#   jemalloc  Debian's libjemalloc-dev, transparent huge pages for its arenas
# The shared library Solidra never replaces malloc: a host program keeps its
# own allocator unless it links one itself. Sanitizer builds keep the system
# allocator, since the sanitizers replace malloc themselves.
#
# solidra_use_allocator(target) links the chosen allocator into an
# executable, together with a small object that applies its settings and
# answers which allocator serves the process (see ProcessAllocator.h).
set(SOLIDRA_ALLOCATOR "mimalloc" CACHE STRING "Allocator linked into the executables: mimalloc, jemalloc or system")
set_property(CACHE SOLIDRA_ALLOCATOR PROPERTY STRINGS system mimalloc jemalloc)

set(solidra_allocator ${SOLIDRA_ALLOCATOR})
if(NOT solidra_allocator MATCHES "^(system|mimalloc|jemalloc)$")
  message(FATAL_ERROR "SOLIDRA_ALLOCATOR must be system, mimalloc or jemalloc, not '${SOLIDRA_ALLOCATOR}'")
endif()
if(SOLIDRA_SANITIZE AND NOT solidra_allocator STREQUAL "system")
  message(STATUS "Allocator: system (the sanitizers replace malloc; SOLIDRA_ALLOCATOR=${SOLIDRA_ALLOCATOR} ignored)")
  set(solidra_allocator system)
endif()

# Finds the chosen allocator; one that is not installed leaves the system's
# in place, with a warning.
set(solidra_allocator_library "")
set(solidra_allocator_include "")
if(solidra_allocator STREQUAL "mimalloc")
  find_path(SOLIDRA_MIMALLOC_INCLUDE mimalloc.h)
  find_library(SOLIDRA_MIMALLOC_LIBRARY NAMES mimalloc)
  if(SOLIDRA_MIMALLOC_INCLUDE AND SOLIDRA_MIMALLOC_LIBRARY)
    set(solidra_allocator_include ${SOLIDRA_MIMALLOC_INCLUDE})
    set(solidra_allocator_library ${SOLIDRA_MIMALLOC_LIBRARY})
  endif()
elseif(solidra_allocator STREQUAL "jemalloc")
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(SOLIDRA_JEMALLOC QUIET jemalloc)
  endif()
  if(SOLIDRA_JEMALLOC_FOUND)
    find_library(SOLIDRA_JEMALLOC_LIBRARY NAMES jemalloc HINTS ${SOLIDRA_JEMALLOC_LIBRARY_DIRS})
  endif()
  if(SOLIDRA_JEMALLOC_FOUND AND SOLIDRA_JEMALLOC_LIBRARY)
    set(solidra_allocator_include ${SOLIDRA_JEMALLOC_INCLUDE_DIRS})
    set(solidra_allocator_library ${SOLIDRA_JEMALLOC_LIBRARY})
  endif()
endif()
if(NOT solidra_allocator STREQUAL "system" AND NOT solidra_allocator_library)
  message(WARNING "SOLIDRA_ALLOCATOR=${solidra_allocator}: lib${solidra_allocator}-dev is not installed "
    "(scripts/setup-packages.sh installs it); the executables keep the system allocator")
  set(solidra_allocator system)
endif()

add_library(solidra_allocator STATIC ${CMAKE_CURRENT_LIST_DIR}/allocator/ProcessAllocator.cpp)

target_compile_options(solidra_allocator PRIVATE ${SOLIDRA_WARNINGS})
if(NOT solidra_allocator STREQUAL "system")
  string(TOUPPER ${solidra_allocator} name)
  target_compile_definitions(solidra_allocator PRIVATE SOLIDRA_ALLOCATOR_${name})
  target_include_directories(solidra_allocator PRIVATE ${solidra_allocator_include})
endif()
message(STATUS "Allocator of the executables: ${solidra_allocator}")

function(solidra_use_allocator target)
  # Linked whole so that the settings object is kept even where the program
  # calls nothing in it (jemalloc reads its settings from a variable there).
  # Only the link line changes: the executables' compile commands stay as they
  # were.
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,$<TARGET_FILE:solidra_allocator>>"
    ${solidra_allocator_library})
  add_dependencies(${target} solidra_allocator)
endfunction()
